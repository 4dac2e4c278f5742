#pragma once
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace KIROCore {

// The sound sample ring: one writer thread (Put), one reader thread (ReadToArray), and
// Reset/Skip from any thread. The positions are counts of values written and read since
// construction (64-bit, never wrapping); a value lives at index count % capacity.
// A full ring drops what is put into it (counted by Overruns) instead of overwriting values
// the reader may be copying. Reset never moves a position the other threads own: it marks
// the write count of that moment, and the reader skips past the mark before its next read,
// so everything buffered before the Reset is dropped and nothing is torn.
class CircularBuffer {
 public:
  explicit CircularBuffer(int aMaxSize);
  CircularBuffer(const CircularBuffer&) = delete;
  CircularBuffer& operator=(const CircularBuffer&) = delete;

  // Values buffered for the reader; safe from any thread.
  int Size() const;
  int Capacity() const { return static_cast<int>(_data.size()); }
  // Writer only.
  void Put(float aValue);
  // Writer only. Both values go in or, when fewer than two places are free, neither.
  void Put(float aLeft, float aRight);
  // Reader only. Copies buffered values in order into aOther from aOffset on, until aOther is
  // full or the ring is empty; returns the number copied.
  int ReadToArray(std::span<float> aOther, int aOffset = 0);
  // Drops everything buffered now; safe from any thread.
  void Skip();
  // The same as Skip: the ring reads as empty afterwards.
  void Reset();
  // Values dropped because the ring was full (writer side), since construction.
  int64_t Overruns() const { return _overruns.load(std::memory_order_relaxed); }

 private:
  uint64_t readStart() const;

  std::vector<float> _data;
  std::atomic<uint64_t> _writePos{0};   // written by the writer only
  std::atomic<uint64_t> _readPos{0};    // written by the reader only
  std::atomic<uint64_t> _resetMark{0};  // raised by Reset/Skip, never above _writePos
  std::atomic<int64_t> _overruns{0};
};

}  // namespace KIROCore
