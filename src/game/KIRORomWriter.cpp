/*
 * Builds a ROM image in the order KIRORom expects it: picture, chunks, trailer. The cartridge
 * image is compressed first, because the chunk count, the total size and the seed for key and
 * filler bytes all follow from the packed length. Chunk sizes come from KIRORom's own table, so
 * both sides split the payload alike.
 */
#include "game/KIRORomWriter.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "game/KIRORom.h"
#include "snapshot/CompressUtils.h"

using KIROCore::Bytes;

namespace GameCore {

namespace {

// Appends the low byte first, so 258 becomes 2, 1, 0, 0. The unsigned copy keeps the shifts free
// of sign bits.
void putInt(Bytes& aOut, int32_t aValue) {
  const uint32_t v = static_cast<uint32_t>(aValue);
  for (int i = 0; i < 4; i++) aOut.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

Bytes KIRORomWriter::Write(const Bytes& aJpg, const Bytes& aRom, int aVersion) {
  if (aVersion != 1 && aVersion != 2)
    throw std::invalid_argument("ROM image version " + std::to_string(aVersion) + " does not exist (1 or 2)");
  if (aRom.empty()) throw std::invalid_argument("the cartridge image is empty");
  if (aRom.size() > KIRORom::MAX_ROM_SIZE)
    throw std::invalid_argument("the cartridge image is larger than " + std::to_string(KIRORom::MAX_ROM_SIZE >> 20) +
                                " MiB");
  const Bytes packed = KIROCore::CompressUtils::Compress(aRom);
  const int64_t chunks = KIRORom::ChunkCount(static_cast<int64_t>(packed.size()));
  // Bytes that are neither picture nor payload: three chunks add 12 in version 1 and 3 in version
  // 2.
  const int64_t other = aVersion == 1 ? 4 * chunks : chunks;
  const int64_t total = static_cast<int64_t>(aJpg.size() + packed.size()) + other +
                        (aVersion == 1 ? KIRORom::TRAILER_V1 : KIRORom::TRAILER_V2);
  // The trailer holds signed 32-bit lengths; this bound makes the narrowing casts of J, P and
  // other below exact.
  if (total > std::numeric_limits<int32_t>::max()) throw std::invalid_argument("the picture is too large");

  Bytes out;
  out.reserve(static_cast<size_t>(total));
  out.insert(out.end(), aJpg.begin(), aJpg.end());
  uint32_t seed = static_cast<uint32_t>(packed.size()) * 2654435761u + static_cast<uint32_t>(aVersion);
  auto nextByte = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  size_t done = 0;
  for (int64_t k = 0; k < chunks; k++) {
    // Must match the order in which KIRORom::GetMagicKey walks the table, or the reader would take
    // key or filler bytes for payload.
    const size_t n = std::min(static_cast<size_t>(KIRORom::MAGIC_ARRAY[static_cast<size_t>(k) % KIRORom::MAGIC_ARRAY.size()]),
                              packed.size() - done);
    const uint8_t key = aVersion == 2 ? nextByte() : 0;
    if (aVersion == 2) out.push_back(key);
    for (size_t i = 0; i < n; i++) out.push_back(packed[done + i] ^ key);
    if (aVersion == 1)
      for (int i = 0; i < 4; i++) out.push_back(nextByte());
    done += n;
  }
  const int32_t J = static_cast<int32_t>(aJpg.size());
  const int32_t P = static_cast<int32_t>(packed.size());
  if (aVersion == 1) {
    putInt(out, J);
    putInt(out, P);
    putInt(out, static_cast<int32_t>(other));
  } else {
    putInt(out, KIRORom::VER);
    putInt(out, J);
    putInt(out, P);
    // Added as unsigned, where wrapping is defined; the reader subtracts the same constant with
    // wrap-around.
    putInt(out, static_cast<int32_t>(static_cast<uint32_t>(other) + static_cast<uint32_t>(KIRORom::MAGIC_VER_CODE)));
  }
  return out;
}

}  // namespace GameCore
