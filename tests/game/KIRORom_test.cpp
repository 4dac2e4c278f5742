/*
 * Checks the ROM image reader against files from KIRORomWriter and against files laid out here by
 * hand. An image is a picture, then the packed cartridge cut into chunks, then a trailer whose
 * lengths must add up to the file's size. Layout computes a consistent file and lets a test
 * overwrite single trailer fields, so that a case can get past earlier checks to the one it is
 * aimed at. Bad content is reported through IsValid and Error, while a file too short for its
 * trailer throws.
 */
#include "game/KIRORom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/KIRORomWriter.h"
#include "snapshot/CompressUtils.h"
#include "util/ImageCodec.h"

using GameCore::KIRORom;
using GameCore::KIRORomWriter;
using KIROCore::Bytes;

namespace {

// The generator is seeded, so the same arguments give the same bytes. Of every 97 bytes 60 follow
// a slow ramp and 37 are pseudo-random, which keeps the packed form from shrinking to almost
// nothing. Below 4 bytes there is no room for the NES mark.
Bytes cartridge(size_t aSize, uint32_t aSeed = 1) {
  Bytes rom(aSize);
  for (size_t i = 0; i < aSize; i++) {
    aSeed = aSeed * 1664525u + 1013904223u;
    rom[i] = static_cast<uint8_t>(i % 97 < 60 ? i / 7 : aSeed >> 24);  // partly compressible
  }
  if (aSize >= 4) rom[0] = 'N', rom[1] = 'E', rom[2] = 'S', rom[3] = 0x1A;
  return rom;
}

const Bytes COVER = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 0xFF, 0xD9};

// Writes the low 32 bits, lowest byte first; the conversion to unsigned wraps, so -5 becomes FB FF
// FF FF. The 64-bit parameter lets callers pass sums beyond the 32-bit range.
void putInt(Bytes& aOut, int64_t aValue) {
  const uint32_t v = static_cast<uint32_t>(aValue);
  for (int i = 0; i < 4; i++) aOut.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Lays out a ROM image from a given packed payload, independently of the writer, with each
// trailer field open to tampering.
struct Layout {
  int version = 2;
  Bytes jpg = COVER;
  Bytes packed;
  int32_t filler = 0x11111111;  // version 1: every filler
  uint8_t key = 0x5C;           // version 2: every key byte
  // Trailer fields; unset ones are computed from the content.
  std::optional<int64_t> J, P, X, ver;

  Bytes build() const {
    Bytes out = jpg;
    size_t done = 0, chunks = 0;
    // Chunk lengths cycle through the 18 table entries and the last chunk takes what is left.
    // Because the loop ends as soon as the payload is used up, an exact fit adds no empty chunk
    // and an empty payload makes none.
    for (size_t k = 0; done < packed.size(); k++, chunks++) {
      const size_t n = std::min<size_t>(KIRORom::MAGIC_ARRAY[k % 18], packed.size() - done);
      if (version == 2) out.push_back(key);
      for (size_t i = 0; i < n; i++) out.push_back(packed[done + i] ^ (version == 2 ? key : 0));
      if (version == 1) putInt(out, filler);
      done += n;
    }
    // Bytes that are neither picture, payload nor trailer: a 4-byte filler per chunk in version 1,
    // one key byte per chunk in version 2. Three chunks give X = 12 in version 1 and 3 +
    // MAGIC_VER_CODE in version 2, so the two length sums differ.
    const int64_t other = version == 1 ? 4 * static_cast<int64_t>(chunks) : static_cast<int64_t>(chunks);
    if (version == 2) putInt(out, ver.value_or(2));
    putInt(out, J.value_or(static_cast<int64_t>(jpg.size())));
    putInt(out, P.value_or(static_cast<int64_t>(packed.size())));
    putInt(out, X.value_or(version == 1 ? other : other + KIRORom::MAGIC_VER_CODE));
    return out;
  }
};

// A raw DEFLATE stream of aRom padded with zeros to exactly aLength bytes (the inflater stops
// at the end of the stream).
Bytes packedOfLength(const Bytes& aRom, size_t aLength) {
  Bytes packed = KIROCore::CompressUtils::Compress(aRom);
  // A shorter aLength would make the resize below cut off the stream instead of padding it.
  EXPECT_LE(packed.size(), aLength);
  packed.resize(aLength, 0);
  return packed;
}

}  // namespace

TEST(KIRORom, WriterAndReaderRoundTripBothVersions) {
  for (int version : {1, 2}) {
    for (size_t size : {size_t{1}, size_t{16 + 16384 + 8192}, size_t{16 + 262144 + 131072}, KIRORom::MAX_ROM_SIZE}) {
      SCOPED_TRACE("version " + std::to_string(version) + ", " + std::to_string(size) + " bytes");
      const Bytes rom = cartridge(size);
      const Bytes image = KIRORomWriter::Write(COVER, rom, version);
      // The picture comes first, unchanged, so the file shows as that picture.
      ASSERT_TRUE(std::equal(COVER.begin(), COVER.end(), image.begin()));
      const KIRORom read(image);
      ASSERT_TRUE(read.IsValid()) << read.Error();
      EXPECT_EQ(read.Version(), version);
      EXPECT_EQ(*read.JpgData(), COVER);
      EXPECT_EQ(*read.RomData(), rom);
      EXPECT_TRUE(read.Error().empty());
      EXPECT_EQ(KIRORomWriter::Write(COVER, rom, version), image);  // the same input, the same file
    }
  }
  EXPECT_THROW(KIRORomWriter::Write(COVER, cartridge(KIRORom::MAX_ROM_SIZE + 1), 2), std::invalid_argument);
  EXPECT_THROW(KIRORomWriter::Write(COVER, {}, 2), std::invalid_argument);
  EXPECT_THROW(KIRORomWriter::Write(COVER, cartridge(100), 3), std::invalid_argument);
}

// The chunk boundaries: a payload that ends exactly on a chunk boundary has no empty chunk
// after it; a shorter last chunk still has its filler (version 1) or key byte (version 2).
TEST(KIRORom, ChunkBoundaries) {
  const Bytes rom = cartridge(2000);
  const int64_t first = KIRORom::MAGIC_ARRAY[0], second = KIRORom::MAGIC_ARRAY[1];
  EXPECT_EQ(KIRORom::ChunkCount(0), 0);
  EXPECT_EQ(KIRORom::ChunkCount(first), 1);
  EXPECT_EQ(KIRORom::ChunkCount(first + 1), 2);
  EXPECT_EQ(KIRORom::ChunkCount(first + second), 2);
  int64_t cycle = 0;
  for (int32_t n : KIRORom::MAGIC_ARRAY) cycle += n;
  EXPECT_EQ(KIRORom::ChunkCount(cycle), 18);
  EXPECT_EQ(KIRORom::ChunkCount(cycle + 1), 19);
  for (int version : {1, 2}) {
    // Two full chunks, a payload ending 100 bytes after the first chunk, a third chunk of one
    // byte, and a nineteenth chunk that starts the length table again.
    for (int64_t length : {first + second, first + 100, first + second + 1, cycle + 3}) {
      SCOPED_TRACE("version " + std::to_string(version) + ", packed " + std::to_string(length));
      Layout layout;
      layout.version = version;
      layout.packed = packedOfLength(rom, static_cast<size_t>(length));
      const Bytes image = layout.build();
      EXPECT_EQ(static_cast<int64_t>(image.size()),
                static_cast<int64_t>(COVER.size()) + length + KIRORom::ChunkCount(length) * (version == 1 ? 4 : 1) +
                    (version == 1 ? 12 : 16));
      const KIRORom read(image);
      ASSERT_TRUE(read.IsValid()) << read.Error();
      EXPECT_EQ(*read.RomData(), rom);
    }
  }
}

// A version 2 trailer keeps its version code in the four bytes that hold the last filler here, so
// the code alone cannot decide; the length sum, which lacks MAGIC_VER_CODE here, has to.
TEST(KIRORom, VersionOneIsReadEvenWhenItsLastFillerLooksLikeAVersion) {
  Layout layout;
  layout.version = 1;
  layout.filler = 2;  // the four bytes before the trailer hold 2
  layout.packed = KIROCore::CompressUtils::Compress(cartridge(3000));
  const KIRORom read(layout.build());
  ASSERT_TRUE(read.IsValid()) << read.Error();
  EXPECT_EQ(read.Version(), 1);
}

TEST(KIRORom, HostileImagesAreRefusedWithAClearMessage) {
  const Bytes rom = cartridge(5000);
  const Bytes packed = KIROCore::CompressUtils::Compress(rom);
  auto v1 = [&] {
    Layout l;
    l.version = 1;
    l.packed = packed;
    return l;
  };
  auto v2 = [&] {
    Layout l;
    l.packed = packed;
    return l;
  };
  const int64_t chunks = KIRORom::ChunkCount(static_cast<int64_t>(packed.size()));
  // Sizes of the untampered files. Several cases below solve for X with them, so that picture,
  // payload and X still add up to the file's size and a later check has to refuse the image.
  const int64_t size1 = static_cast<int64_t>(COVER.size() + packed.size()) + 4 * chunks + 12;
  const int64_t size2 = static_cast<int64_t>(COVER.size() + packed.size()) + chunks + 16;

  struct Case {
    const char* name;
    Bytes image;
    const char* says;
  };
  std::vector<Case> cases;
  {
    Layout l = v1();  // J and P near 2^31: the 32-bit sum wraps around to the file's size
    l.J = 0x7FFFFFF0;
    l.P = 0x7FFFFFF0;
    // The two lengths sum to 2^32 - 32, which is -32 in 32 bits, so X is size1 + 20 and -32 +
    // size1 + 20 + 12 gives size1 again. A 64-bit sum is 2^32 too large.
    l.X = size1 - 12 - 2 * int64_t{0x7FFFFFF0} + (int64_t{1} << 32);
    cases.push_back({"version 1, huge lengths", l.build(), "exceed the file's"});
  }
  {
    Layout l = v1();
    l.J = -1000;
    l.X = size1 - 12 + 1000 - static_cast<int64_t>(packed.size());
    cases.push_back({"version 1, negative picture length", l.build(), "negative"});
  }
  {
    Layout l = v1();
    l.P = -5;
    l.X = size1 - 12 - static_cast<int64_t>(COVER.size()) + 5;
    cases.push_back({"version 1, negative packed length", l.build(), "negative"});
  }
  {
    Layout l = v1();  // the fillers claimed by X are fewer than the chunks need
    l.J = static_cast<int64_t>(COVER.size()) + 4 * chunks - 2;
    // The picture length swallows all filler bytes but two, so the sum still holds, yet reading
    // the chunks from there needs 4 * chunks bytes of filler and overruns by 4 * chunks - 2.
    l.X = 2;
    cases.push_back({"version 1, chunks into the trailer", l.build(), "run into the trailer"});
  }
  {
    Layout l = v2();
    l.J = 0x7FFFFFF0;
    l.P = 0x7FFFFFF0;
    l.X = size2 - 16 - 2 * int64_t{0x7FFFFFF0} + (int64_t{1} << 32) + KIRORom::MAGIC_VER_CODE;
    cases.push_back({"version 2, huge lengths", l.build(), "exceed the file's"});
  }
  {
    Layout l = v2();
    l.P = -70000;
    l.X = size2 - 16 - static_cast<int64_t>(COVER.size()) + 70000 + KIRORom::MAGIC_VER_CODE;
    cases.push_back({"version 2, negative packed length", l.build(), "negative"});
  }
  {
    Layout l = v2();
    l.J = int64_t{INT32_MIN};
    l.X = size2 - 16 - static_cast<int64_t>(packed.size()) - int64_t{INT32_MIN} + KIRORom::MAGIC_VER_CODE;
    cases.push_back({"version 2, most negative picture length", l.build(), "negative"});
  }
  {
    Layout l = v2();
    l.ver = 3;
    cases.push_back({"version code 3", l.build(), "says version 3"});
  }
  {
    Layout l = v2();
    l.ver = 1;
    cases.push_back({"version code 1 with a version 2 trailer", l.build(), "says version 1"});
  }
  for (int delta : {-1, 1}) {
    Layout l = v2();
    l.X = chunks + KIRORom::MAGIC_VER_CODE + delta;
    cases.push_back({"format constant off by one", l.build(), "matches neither version"});
  }
  {
    Layout l = v2();
    l.packed[l.packed.size() / 2] ^= 0xFF;
    // build computes the lengths and the chunk count from the shortened payload, so the trailer
    // stays consistent and the damage shows only when inflating.
    l.packed.resize(l.packed.size() - 8);
    cases.push_back({"damaged packed data", l.build(), "does not inflate"});
  }
  {
    Layout l = v2();  // a few KiB that inflate to 5 MiB
    l.packed = KIROCore::CompressUtils::Compress(Bytes(5u << 20, 0));
    cases.push_back({"inflates past 4 MiB", l.build(), "larger than 4 MiB"});
  }
  {
    Layout l = v1();
    l.packed.clear();
    cases.push_back({"no cartridge image", l.build(), "no cartridge image"});
  }
  KIROCore::ImageCodec::Image photo{64, 48, std::vector<uint8_t>(64 * 48 * 4, 200)};
  cases.push_back({"an ordinary photo", KIROCore::ImageCodec::EncodeJpeg(photo), "matches neither version"});
  // Read as a version 1 trailer, three zeros plus 12 equal the file's size, so this passes the
  // length check and is refused for its empty payload.
  cases.push_back({"twelve zero bytes", Bytes(12, 0), "no cartridge image"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<KIRORom> read;
    ASSERT_NO_THROW(read.emplace(c.image));
    EXPECT_FALSE(read->IsValid());
    EXPECT_FALSE(read->JpgData().has_value());
    EXPECT_FALSE(read->RomData().has_value());
    EXPECT_EQ(read->Version(), 0);
    EXPECT_NE(read->Error().find(c.says), std::string::npos) << read->Error();
  }
}

TEST(KIRORom, TooShortForItsTrailerThrows) {
  struct Case {
    const char* name;
    Bytes data;
    const char* says;
  };
  Bytes claimsVersion2;  // 12 bytes whose trailer passes the version 2 test
  putInt(claimsVersion2, 0);
  putInt(claimsVersion2, 0);
  // Version 2 subtracts MAGIC_VER_CODE from this field: 0 + 0 - 4 + 16 = 12, the file's size,
  // although a 16-byte trailer cannot fit.
  putInt(claimsVersion2, int64_t{KIRORom::MAGIC_VER_CODE} - 4);
  const Case cases[] = {
      {"empty", {}, "0 bytes is shorter than its 12-byte trailer"},
      {"eleven bytes", Bytes(11, 0xFF), "11 bytes is shorter than its 12-byte trailer"},
      {"version 2 trailer in 12 bytes", claimsVersion2, "12 bytes is shorter than its 16-byte trailer"},
  };
  for (const Case& c : cases) {
    try {
      KIRORom read(c.data);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
  }
}
