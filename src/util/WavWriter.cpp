#include "util/WavWriter.h"

#include <cmath>
#include <cstdio>

namespace KIROCore {

int16_t WavWriter::toPcm(double v) {
  double s = std::round(v * 32767.0);
  if (!(s >= -32768.0)) s = -32768.0;  // also catches NaN
  if (s > 32767.0) s = 32767.0;
  return static_cast<int16_t>(s);
}

bool WavWriter::Write(const std::string& aPath) const {
  FILE* f = std::fopen(aPath.c_str(), "wb");
  if (!f) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(_samples.size() * 2);
  auto u32 = [f](uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [f](uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(2);  // stereo
  u32(static_cast<uint32_t>(_rate));
  u32(static_cast<uint32_t>(_rate) * 4);
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  for (int16_t s : _samples) u16(static_cast<uint16_t>(s));
  const bool ok = !std::ferror(f);
  return (std::fclose(f) == 0) && ok;
}

}  // namespace KIROCore
