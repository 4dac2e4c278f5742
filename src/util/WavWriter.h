#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace KIROCore {

// Collects stereo sample pairs and writes them as a 16-bit PCM WAV file.
class WavWriter {
 public:
  explicit WavWriter(int aSampleRate = 44100) : _rate(aSampleRate) {}
  // Each value is scaled by 32767, rounded and clamped to 16 bits.
  void Add(double aLeft, double aRight) {
    _samples.push_back(toPcm(aLeft));
    _samples.push_back(toPcm(aRight));
  }
  size_t Pairs() const { return _samples.size() / 2; }
  bool Write(const std::string& aPath) const;
  static int16_t toPcm(double v);

 private:
  int _rate;
  std::vector<int16_t> _samples;
};

}  // namespace KIROCore
