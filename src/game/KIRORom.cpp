/*
 * Decodes a ROM image entirely within the constructor. parse reads the trailer, tells the version
 * by a sum test and checks the lengths, then read joins the chunks, removes the key and inflates
 * the result. A failure after the size checks goes through fail, which leaves no data and a
 * reason. GetMagicKey advances a shared index that starts at zero and is not rewound, so one
 * object decodes one file.
 */
#include "game/KIRORom.h"

#include <algorithm>
#include <stdexcept>

#include "snapshot/ByteUtils.h"
#include "snapshot/CompressUtils.h"

using KIROCore::Bytes;

namespace GameCore {

namespace {

// aOffset must not exceed the size, since the unsigned subtraction would wrap to a huge length.
int32_t intAt(const Bytes& aData, size_t aOffset) {
  return KIROCore::ByteUtils::ToInt(aData.data() + aOffset, aData.size() - aOffset);
}

// 32-bit wrap-around sum, as the format's own test is written.
int32_t wrap(int64_t aValue) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(aValue))); }

std::string lengths(int64_t aJ, int64_t aP, int64_t aX) {
  return "picture " + std::to_string(aJ) + ", packed " + std::to_string(aP) + ", other " + std::to_string(aX);
}

}  // namespace

// Counts whole rounds of 18 chunks by division, then walks the table for the rest. One round
// carries 23522 bytes, so 25000 gives 18 chunks with 1478 left; 1187 and 409 use that up, making
// 20.
int64_t KIRORom::ChunkCount(int64_t aPackedLength) {
  if (aPackedLength <= 0) return 0;
  int64_t cycle = 0;
  for (int32_t n : MAGIC_ARRAY) cycle += n;
  int64_t count = aPackedLength / cycle * static_cast<int64_t>(MAGIC_ARRAY.size());
  int64_t left = aPackedLength % cycle;
  for (size_t k = 0; left > 0; k++, count++) left -= MAGIC_ARRAY[k];
  return count;
}

KIRORom::KIRORom(const Bytes& aRomData) { parse(aRomData); }

void KIRORom::parse(const Bytes& aRomData) {
  const int64_t L = static_cast<int64_t>(aRomData.size());
  if (L < TRAILER_V1)
    throw std::invalid_argument("not a ROM image: " + std::to_string(L) + " bytes is shorter than its " +
                                std::to_string(TRAILER_V1) + "-byte trailer");
  // Both versions end in these three integers, so they can be read before the version is known.
  const int32_t J = intAt(aRomData, L - 12);
  const int32_t P = intAt(aRomData, L - 8);
  const int32_t X = intAt(aRomData, L - 4);

  if (wrap(int64_t{J} + P + X + TRAILER_V1) == wrap(L)) {
    // Version 1. The sum is checked again without wrapping: no length may be negative and
    // together they must account for the file exactly.
    if (J < 0 || P < 0 || X < 0)
      return fail("damaged ROM image: a length in its trailer is negative (" + lengths(J, P, X) + ")");
    if (int64_t{J} + P + X + TRAILER_V1 != L)
      return fail("damaged ROM image: the lengths in its trailer (" + lengths(J, P, X) + ") exceed the file's " +
                  std::to_string(L) + " bytes");
    // X may exceed what the chunks need, so the space read will really use is worked out from P,
    // with 4 filler bytes per chunk.
    if (int64_t{J} + P + 4 * ChunkCount(P) + TRAILER_V1 > L)
      return fail("damaged ROM image: its chunks run into the trailer");
    ReadVer1(aRomData, J, P);
    return;
  }
  // With J = 100, P = 1000 and one key byte the file has 1117 bytes, and 100 + 1000 + (1 +
  // MAGIC_VER_CODE) + 16 - 1117 leaves exactly MAGIC_VER_CODE.
  if (wrap(int64_t{J} + P + X + TRAILER_V2 - L) == MAGIC_VER_CODE) {
    // A file of 12 to 15 bytes can get this far, and reading at L - 16 would then start before its
    // first byte.
    if (L < TRAILER_V2)
      throw std::invalid_argument("not a ROM image: " + std::to_string(L) + " bytes is shorter than its " +
                                  std::to_string(TRAILER_V2) + "-byte trailer");
    const int32_t version = intAt(aRomData, L - 16);
    if (version != VER)
      return fail("not a ROM image this program reads: its trailer says version " + std::to_string(version) +
                  ", and only versions 1 and 2 exist");
    // Takes the constant off again to get the plain count of key bytes, which the checks below
    // need.
    const int32_t other = wrap(int64_t{X} - MAGIC_VER_CODE);
    if (J < 0 || P < 0 || other < 0)
      return fail("damaged ROM image: a length in its trailer is negative (" + lengths(J, P, other) + ")");
    if (int64_t{J} + P + other + TRAILER_V2 != L)
      return fail("damaged ROM image: the lengths in its trailer (" + lengths(J, P, other) + ") exceed the file's " +
                  std::to_string(L) + " bytes");
    if (int64_t{J} + P + ChunkCount(P) + TRAILER_V2 > L)
      return fail("damaged ROM image: its chunks run into the trailer");
    ReadVer2(aRomData, J, P);
    return;
  }
  fail("not a ROM image: its trailer matches neither version of the format");
}

void KIRORom::fail(const std::string& aWhy) {
  _jpgData.reset();
  _romData.reset();
  _version = 0;
  _error = aWhy;
}

void KIRORom::ReadVer1(const Bytes& aRomData, int32_t iJpgLength, int32_t iNesLength) {
  read(aRomData, iJpgLength, iNesLength, 1);
}

void KIRORom::ReadVer2(const Bytes& aRomData, int32_t iJpgLength, int32_t iNesLength) {
  read(aRomData, iJpgLength, iNesLength, 2);
}

int KIRORom::GetMagicKey() {
  const int n = MAGIC_ARRAY[static_cast<size_t>(_magicIndex) % MAGIC_ARRAY.size()];
  _magicIndex++;
  return n;
}

// The lengths have been checked against the file: every read below lies inside it.
void KIRORom::read(const Bytes& aRomData, int32_t iJpgLength, int32_t iNesLength, int aVersion) {
  // A packed length of zero passes the length checks in parse, so it is turned away here.
  if (iNesLength < 1) return fail("damaged ROM image: it carries no cartridge image");
  const size_t J = static_cast<size_t>(iJpgLength);
  const size_t P = static_cast<size_t>(iNesLength);
  Bytes picture(aRomData.begin(), aRomData.begin() + static_cast<std::ptrdiff_t>(J));
  Bytes packed;
  packed.reserve(P);
  size_t at = J;
  for (size_t done = 0; done < P;) {
    // The last chunk is cut to what is left, so packed ends up with exactly P bytes.
    const size_t n = std::min(static_cast<size_t>(GetMagicKey()), P - done);
    uint8_t key = 0;
    // Version 1 keeps the key at 0, which makes the XOR below change nothing and lets one loop
    // serve both versions.
    if (aVersion == 2) key = aRomData[at++];
    for (size_t i = 0; i < n; i++) packed.push_back(aRomData[at + i] ^ key);
    at += n;
    if (aVersion == 1) at += 4;  // filler
    done += n;
  }
  std::optional<Bytes> rom = KIROCore::CompressUtils::Decompress(packed, MAX_ROM_SIZE);
  if (!rom)
    return fail("damaged ROM image: its packed cartridge image does not inflate (damaged, or larger than " +
                std::to_string(MAX_ROM_SIZE >> 20) + " MiB)");
  // The members are set only after inflation succeeded. An empty picture still counts as present,
  // so IsValid holds for a file with J = 0.
  _jpgData = std::move(picture);
  _romData = std::move(rom);
  _version = aVersion;
}

}  // namespace GameCore
