#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace KIROCore {

// Streams stereo sample pairs into a 16-bit PCM WAV file; the sizes in the header are
// filled in by Close.
class WavWriter {
 public:
  explicit WavWriter(int aSampleRate = 44100) : _rate(aSampleRate) {}
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False when the file cannot be created.
  bool Open(const std::string& aPath);
  // Each value is scaled by 32767, rounded and clamped to 16 bits.
  void Add(double aLeft, double aRight) {
    _buffer.push_back(toPcm(aLeft));
    _buffer.push_back(toPcm(aRight));
    _pairs++;
    if (_buffer.size() >= 8192) flush();
  }
  size_t Pairs() const { return _pairs; }
  // Completes the header; false when anything could not be written.
  bool Close();
  static int16_t toPcm(double v);

 private:
  void flush();
  void writeHeader(uint32_t aDataBytes);

  int _rate;
  FILE* _file = nullptr;
  bool _ok = true;
  size_t _pairs = 0;
  std::vector<int16_t> _buffer;
};

}  // namespace KIROCore
