/*
 * Moves floats from one writer thread to one reader thread without a lock. Put stores a value and
 * only then publishes the new write count; ReadToArray loads that count, copies, and publishes its
 * own count, which gives the places back to Put. Skip touches neither count: it raises a mark that
 * readStart merges into the reader's position.
 */
#include "util/CircularBuffer.h"

#include <algorithm>
#include <stdexcept>

namespace KIROCore {

CircularBuffer::CircularBuffer(int aMaxSize) {
  if (aMaxSize <= 0) throw std::invalid_argument("CircularBuffer: size must be positive");
  _data.assign(static_cast<size_t>(aMaxSize), 0.0f);
}

uint64_t CircularBuffer::readStart() const {
  // The larger count wins: with 100 values read and a mark at 150 reading starts at 150, and once
  // the reader is past 150 the mark has no effect.
  return std::max(_readPos.load(std::memory_order_acquire), _resetMark.load(std::memory_order_acquire));
}

int CircularBuffer::Size() const {
  // Read the write count last: it only grows, so the difference is never negative.
  const uint64_t start = readStart();
  const uint64_t end = _writePos.load(std::memory_order_acquire);
  return end > start ? static_cast<int>(end - start) : 0;
}

void CircularBuffer::Put(float aValue) {
  const uint64_t w = _writePos.load(std::memory_order_relaxed);
  // Space is counted from the reader's own position: until it has skipped past a reset
  // mark it may still be copying from before the mark.
  if (w - _readPos.load(std::memory_order_acquire) >= _data.size()) {
    _overruns.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  _data[w % _data.size()] = aValue;
  _writePos.store(w + 1, std::memory_order_release);
}

void CircularBuffer::Put(float aLeft, float aRight) {
  const uint64_t w = _writePos.load(std::memory_order_relaxed);
  // With capacity 8, 107 written and 100 read, 7 + 2 exceeds 8, so the pair is dropped and counts
  // as two overruns.
  if (w - _readPos.load(std::memory_order_acquire) + 2 > _data.size()) {
    _overruns.fetch_add(2, std::memory_order_relaxed);
    return;
  }
  const size_t n = _data.size();
  _data[w % n] = aLeft;
  _data[(w + 1) % n] = aRight;
  _writePos.store(w + 2, std::memory_order_release);
}

int CircularBuffer::ReadToArray(std::span<float> aOther, int aOffset) {
  if (aOffset < 0 || static_cast<size_t>(aOffset) >= aOther.size()) return 0;
  uint64_t r = readStart();
  const uint64_t w = _writePos.load(std::memory_order_acquire);
  if (r > w) r = w;  // cannot happen: a mark is a past write count
  const uint64_t want = std::min<uint64_t>(w - r, aOther.size() - static_cast<size_t>(aOffset));
  const size_t n = _data.size();
  size_t out = static_cast<size_t>(aOffset);
  uint64_t left = want;
  while (left > 0) {
    const size_t at = static_cast<size_t>(r % n);
    // A run stops at the end of the storage: with capacity 8, r = 14 and left = 5, two values come
    // from index 6 and the next three from index 0.
    const size_t run = static_cast<size_t>(std::min<uint64_t>(left, n - at));
    std::copy_n(_data.begin() + static_cast<std::ptrdiff_t>(at), run, aOther.begin() + static_cast<std::ptrdiff_t>(out));
    out += run;
    r += run;
    left -= run;
  }
  // Stored after the copy, since from here on the writer may overwrite these places. It also
  // records a jump past a mark when nothing was copied.
  _readPos.store(r, std::memory_order_release);
  return static_cast<int>(want);
}

void CircularBuffer::Skip() {
  const uint64_t w = _writePos.load(std::memory_order_acquire);
  uint64_t mark = _resetMark.load(std::memory_order_relaxed);
  // A failed exchange reloads mark, so the loop ends once any thread has raised it to w or beyond;
  // the mark never moves back.
  while (mark < w && !_resetMark.compare_exchange_weak(mark, w, std::memory_order_acq_rel)) {
  }
}

void CircularBuffer::Reset() { Skip(); }

}  // namespace KIROCore
