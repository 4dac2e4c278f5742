#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "util/base/Bytes.h"

namespace KIROCore {

// Reads little-endian values from a byte array in order; reading past the end
// throws std::out_of_range ("Unable to read beyond the end of the stream.").
class BinaryReader {
 public:
  // The reader points into aData, which must outlive it: a temporary cannot be given.
  explicit BinaryReader(const Bytes& aData) : _p(aData.data()), _n(aData.size()) {}
  explicit BinaryReader(const Bytes&& aData) = delete;
  BinaryReader(const uint8_t* p, size_t n) : _p(p), _n(n) {}

  int32_t ReadInt() {
    need(4);
    const uint32_t u = static_cast<uint32_t>(_p[_pos]) | static_cast<uint32_t>(_p[_pos + 1]) << 8 |
                       static_cast<uint32_t>(_p[_pos + 2]) << 16 | static_cast<uint32_t>(_p[_pos + 3]) << 24;
    _pos += 4;
    return static_cast<int32_t>(u);
  }
  uint16_t ReadUShort() {
    need(2);
    const uint16_t v = static_cast<uint16_t>(_p[_pos] | _p[_pos + 1] << 8);
    _pos += 2;
    return v;
  }
  bool ReadBool() { return ReadByte() != 0; }
  uint8_t ReadByte() {
    need(1);
    return _p[_pos++];
  }
  // Up to n bytes: fewer when the data ends early.
  Bytes ReadBytes(size_t n) {
    const size_t k = n < Remaining() ? n : Remaining();
    Bytes b(_p + _pos, _p + _pos + k);
    _pos += k;
    return b;
  }
  std::string ReadString() {
    uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 28) throw std::runtime_error("Bad string length.");
      const uint8_t b = ReadByte();
      n |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    need(n);
    std::string s(reinterpret_cast<const char*>(_p + _pos), n);
    _pos += n;
    return s;
  }

  // The next n bytes in place (the caller copies them before the data goes away).
  const uint8_t* ReadRaw(size_t n) {
    need(n);
    const uint8_t* p = _p + _pos;
    _pos += n;
    return p;
  }

  size_t Position() const { return _pos; }
  size_t Remaining() const { return _n - _pos; }
  // Detaches the reader from its data: every later read meets the end.
  void Close() {
    _p = nullptr;
    _n = 0;
    _pos = 0;
  }

 private:
  void need(size_t k) const {
    if (k > _n - _pos) throw std::out_of_range("Unable to read beyond the end of the stream.");
  }
  const uint8_t* _p;
  size_t _n;
  size_t _pos = 0;
};

}  // namespace KIROCore
