#pragma once
#include <cstdint>
#include <string>

#include "util/base/Bytes.h"

namespace KIROCore {

// Appends little-endian values to an in-memory byte stream.
class BinaryWriter {
 public:
  void WriteInt(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    _data.push_back(static_cast<uint8_t>(u));
    _data.push_back(static_cast<uint8_t>(u >> 8));
    _data.push_back(static_cast<uint8_t>(u >> 16));
    _data.push_back(static_cast<uint8_t>(u >> 24));
  }
  void WriteUShort(uint16_t v) {
    _data.push_back(static_cast<uint8_t>(v));
    _data.push_back(static_cast<uint8_t>(v >> 8));
  }
  void WriteBool(bool v) { _data.push_back(v ? 1 : 0); }
  void WriteByte(uint8_t v) { _data.push_back(v); }
  void WriteBytes(const uint8_t* p, size_t n) { _data.insert(_data.end(), p, p + n); }
  void WriteBytes(const Bytes& b) { _data.insert(_data.end(), b.begin(), b.end()); }
  // Length as a 7-bit variable-length integer, then the UTF-8 bytes.
  void WriteString(const std::string& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
      _data.push_back(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    _data.push_back(static_cast<uint8_t>(n));
    WriteBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }

  const Bytes& Data() const { return _data; }
  Bytes Take() { return std::move(_data); }
  // Releases the buffered bytes; the writer may be reused afterwards.
  void Close() { Bytes().swap(_data); }

 private:
  Bytes _data;
};

}  // namespace KIROCore
