#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "util/base/Bytes.h"

namespace GameCore {

// A ROM image: a JPEG picture (the game's cover) followed by the packed cartridge image and
// a trailer of little-endian 32-bit integers. Version 1 ends with J, P, X (picture length,
// packed length, filler count); its chunks are payload plus 4 filler bytes. Version 2 ends
// with 2, J, P, X + MAGIC_VER_CODE; its chunks are a key byte plus payload XORed with it.
// Chunk k carries MAGIC_ARRAY[k % 18] payload bytes (the last one what is left); the joined
// payload is a raw DEFLATE stream of the iNES image.
//
// Everything the trailer claims is checked against the file's size before anything is
// allocated, and inflation stops at MAX_ROM_SIZE, so a hostile file costs no more memory
// than its own size plus that bound. Error() says why a file was not read.
class KIRORom {
 public:
  static constexpr int32_t VER = 2;
  static constexpr int32_t MAGIC_VER_CODE = 0x3C1F7A5D;
  static constexpr std::array<int32_t, 18> MAGIC_ARRAY = {1187, 409,  2953, 61,   1733, 877,  3301, 229,  1549,
                                                          691,  2411, 137,  1973, 503,  3089, 317,  1291, 811};
  // Real cartridge images are far smaller; nothing inflates past this.
  static constexpr size_t MAX_ROM_SIZE = 4u << 20;
  static constexpr int TRAILER_V1 = 12;
  static constexpr int TRAILER_V2 = 16;

  // Reads the whole file; keeps no reference to it. Throws std::invalid_argument when the
  // file is shorter than the trailer it claims (12 bytes, or 16 for version 2).
  explicit KIRORom(const KIROCore::Bytes& aRomData);

  const std::optional<KIROCore::Bytes>& JpgData() const { return _jpgData; }
  const std::optional<KIROCore::Bytes>& RomData() const { return _romData; }
  bool IsValid() const { return _jpgData.has_value() && _romData.has_value(); }
  // 1 or 2 once read, 0 when not.
  int Version() const { return _version; }
  // Why the file was not read, for logs and the command line; empty when it was.
  const std::string& Error() const { return _error; }

  // Number of chunks that carry aPackedLength payload bytes.
  static int64_t ChunkCount(int64_t aPackedLength);

 private:
  void parse(const KIROCore::Bytes& aRomData);
  void ReadVer1(const KIROCore::Bytes& aRomData, int32_t iJpgLength, int32_t iNesLength);
  void ReadVer2(const KIROCore::Bytes& aRomData, int32_t iJpgLength, int32_t iNesLength);
  void read(const KIROCore::Bytes& aRomData, int32_t iJpgLength, int32_t iNesLength, int aVersion);
  int GetMagicKey();
  void fail(const std::string& aWhy);

  std::optional<KIROCore::Bytes> _jpgData;
  std::optional<KIROCore::Bytes> _romData;
  int _magicIndex = 0;
  int _version = 0;
  std::string _error;
};

}  // namespace GameCore
