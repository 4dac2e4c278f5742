/*
 * Buffers 16-bit samples and writes them behind a 44-byte header that is written twice. Open puts
 * down a header with size 0 to reserve the space, flush appends samples, and Close rewrites the
 * header once the pair count is known. A failed write clears _ok, which stays false until the next
 * Open, so Close reports errors from earlier flushes too.
 */
#include "util/WavWriter.h"

#include <cmath>

namespace KIROCore {

WavWriter::~WavWriter() { Close(); }

int16_t WavWriter::toPcm(double v) {
  // 1.0 gives 32767 and -1.0 gives -32767; -32768 is reached only by clamping.
  double s = std::round(v * 32767.0);
  if (!(s >= -32768.0)) s = -32768.0;  // also catches NaN
  if (s > 32767.0) s = 32767.0;
  return static_cast<int16_t>(s);
}

bool WavWriter::Open(const std::string& aPath) {
  Close();
  _file = std::fopen(aPath.c_str(), "wb");
  _ok = _file != nullptr;
  _pairs = 0;
  _buffer.clear();
  if (_ok) writeHeader(0);
  return _ok;
}

void WavWriter::writeHeader(uint32_t aDataBytes) {
  uint8_t h[44];
  auto u32 = [&h](int at, uint32_t v) {
    for (int i = 0; i < 4; i++) h[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto u16 = [&h](int at, uint16_t v) {
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  const char* tags = "RIFF\0\0\0\0WAVEfmt ";
  for (int i = 0; i < 16; i++) h[i] = static_cast<uint8_t>(tags[i]);
  // The RIFF size leaves out the first 8 bytes: 100 pairs are 400 data bytes, so 436 goes here.
  u32(4, 36 + aDataBytes);
  u32(16, 16);
  u16(20, 1);  // PCM
  u16(22, 2);  // stereo
  u32(24, static_cast<uint32_t>(_rate));
  u32(28, static_cast<uint32_t>(_rate) * 4);
  u16(32, 4);
  u16(34, 16);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  u32(40, aDataBytes);
  if (std::fwrite(h, 1, sizeof h, _file) != sizeof h) _ok = false;
}

void WavWriter::flush() {
  if (!_file) return;
  std::vector<uint8_t> bytes(_buffer.size() * 2);
  for (size_t i = 0; i < _buffer.size(); i++) {
    const uint16_t s = static_cast<uint16_t>(_buffer[i]);
    bytes[2 * i] = static_cast<uint8_t>(s);
    bytes[2 * i + 1] = static_cast<uint8_t>(s >> 8);
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), _file) != bytes.size()) _ok = false;
  _buffer.clear();
}

bool WavWriter::Close() {
  if (!_file) return _ok;
  flush();
  // The flush must come first, or the remaining samples would land on top of the header.
  if (std::fseek(_file, 0, SEEK_SET) == 0)
    writeHeader(static_cast<uint32_t>(_pairs * 4));
  else
    _ok = false;
  if (std::fclose(_file) != 0) _ok = false;
  _file = nullptr;
  return _ok;
}

}  // namespace KIROCore
