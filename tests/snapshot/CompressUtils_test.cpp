/*
 * Checks raw deflate packing by round trips, by inflating with zlib directly, and by damaged or
 * oversized streams that must yield an empty optional.
 */
#include "snapshot/CompressUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

using KIROCore::Bytes;
using KIROCore::CompressUtils;

namespace {

// Index 33 gives 1023 ^ 1 = 1022, stored as 0xFE; the shifted term keeps the pattern from simply
// repeating every 256 bytes.
Bytes sample(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>((i * 31) ^ (i >> 5));
  return b;
}

TEST(CompressUtils, RoundTripsRawDeflate) {
  for (const size_t n : {size_t{0}, size_t{1}, size_t{1000}, size_t{300000}}) {
    const Bytes data = sample(n);
    const Bytes packed = CompressUtils::Compress(data);
    // Even zero bytes of data give a non-empty stream, which keeps them distinct from the empty
    // input that Decompress refuses.
    ASSERT_FALSE(packed.empty());
    const auto back = CompressUtils::Decompress(packed);
    ASSERT_TRUE(back.has_value()) << n;
    EXPECT_EQ(*back, data);
  }
}

TEST(CompressUtils, OutputIsRawWithoutWrapper) {
  // Any raw inflater reads it: inflate with a negative window and no header.
  const Bytes data = sample(5000);
  const Bytes packed = CompressUtils::Compress(data);
  Bytes out(data.size());
  z_stream zs{};
  // Minus 15 means raw deflate with a 32 KB window, so a zlib or gzip header would fail here.
  ASSERT_EQ(inflateInit2(&zs, -15), Z_OK);
  zs.next_in = const_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(packed.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
  inflateEnd(&zs);
  EXPECT_EQ(out, data);
}

TEST(CompressUtils, DecompressRefusesBadInput) {
  const Bytes packed = CompressUtils::Compress(sample(20000));
  EXPECT_FALSE(CompressUtils::Decompress(Bytes{}).has_value());
  EXPECT_FALSE(CompressUtils::Decompress(Bytes{0xFF, 0xFF, 0xFF}).has_value());
  // Half a stream begins correctly but never reaches its end, so no partial data may come back.
  EXPECT_FALSE(CompressUtils::Decompress(Bytes(packed.begin(), packed.begin() + packed.size() / 2)).has_value());
}

TEST(CompressUtils, DecompressStopsAtTheSizeLimit) {
  const Bytes zeros(10u << 20, 0);  // 10 MB of zeros pack into a few KB
  const Bytes bomb = CompressUtils::Compress(zeros);
  ASSERT_LT(bomb.size(), 64u * 1024);
  EXPECT_FALSE(CompressUtils::Decompress(bomb, 1u << 20).has_value());
  EXPECT_TRUE(CompressUtils::Decompress(bomb, 16u << 20).has_value());
}

}  // namespace
