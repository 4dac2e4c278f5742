#include "core/video/TILE.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "core/video/TileIds.h"

using NesCore::TILE;

namespace {

TEST(TILE, DecodesRowsFromTwoPlanes) {
  TILE t;
  t.setScanline(0, 0x80, 0x01, false);
  const std::array<int, 8> row0 = {1, 0, 0, 0, 0, 0, 0, 2};
  for (int x = 0; x < 8; x++) EXPECT_EQ(t.pix[x], row0[x]) << x;
  EXPECT_TRUE(t.isOriginal);

  t.setScanline(7, 0xFF, 0xFF, true);
  for (int x = 0; x < 8; x++) EXPECT_EQ(t.pix[56 + x], 3);
  EXPECT_FALSE(t.isOriginal);
  EXPECT_TRUE(t.isTransparent(1, 0));
  EXPECT_FALSE(t.isTransparent(0, 0));
  EXPECT_THROW(t.setScanline(8, 0, 0, true), std::runtime_error);
  EXPECT_THROW(t.isTransparent(0, 8), std::runtime_error);
}

// The background lines read each row packed, 2 bits a pixel: the packed rows must follow the
// pixels whichever way a tile gets them (decoding, copying, a snapshot record).
TEST(TILE, PackedRowsFollowThePixels) {
  const auto packedOf = [](const TILE& t, int r) {
    unsigned v = 0;
    for (int x = 0; x < 8; x++) v |= static_cast<unsigned>(t.pix[r * 8 + x]) << (2 * x);
    return v;
  };
  TILE decoded;
  for (int r = 0; r < 8; r++) decoded.setScanline(r, (r * 37 + 11) & 0xFF, (r * 91 + 200) & 0xFF, true);
  TILE copied;
  copied.CopyFrom(decoded);
  TILE restored(decoded.Id);
  ASSERT_TRUE(restored.FromBytes(decoded.ToBytes()));
  for (const TILE* t : {&decoded, &copied, &restored})
    for (int r = 0; r < 8; r++) ASSERT_EQ(t->packed[r], packedOf(*t, r)) << r;
  EXPECT_EQ(restored.pix, decoded.pix);
}

TEST(TILE, IdentifiersCountFromTheConsolesCounter) {
  NesCore::TileIds ids;
  ids.Next();
  ids.Restart();
  TILE a(ids.Next()), b(ids.Next());
  EXPECT_EQ(a.Id, 0);
  EXPECT_EQ(b.Id, 1);
  EXPECT_EQ(ids.Peek(), 2);
}

TEST(TILE, CopyFromTakesAnIndependentCopyOfThePattern) {
  TILE source, target;
  source.setScanline(2, 0xF0, 0x0F, true);
  target.CopyFrom(source);
  EXPECT_FALSE(target.isOriginal);
  EXPECT_EQ(target.pix, source.pix);
  source.setScanline(2, 0, 0, true);  // a later write to one tile leaves the other alone
  EXPECT_EQ(target.pix[2 * 8], 1);
}

// Draws a solid tile (colour index 1, row 0 colour 2) into a blank picture.
class TileRender : public ::testing::Test {
 protected:
  TileRender() : buffer(256 * 240, 0), pri(256 * 240, 65) {
    for (int r = 0; r < 8; r++) tile.setScanline(r, 0xFF, 0, false);
    tile.setScanline(0, 0, 0xFF, false);
    for (int i = 0; i < 16; i++) palette[i] = 0x100 + i;
  }
  int drawnRows(int x) const {
    int n = 0;
    for (int y = 0; y < 240; y++) n += buffer[y * 256 + x] != 0;
    return n;
  }
  int drawnColumns(int y) const {
    int n = 0;
    for (int x = 0; x < 256; x++) n += buffer[y * 256 + x] != 0;
    return n;
  }
  TILE tile;
  std::vector<uint32_t> buffer;
  std::vector<uint16_t> pri;
  std::array<int, 16> palette{};
};

TEST_F(TileRender, ClipsAtThePictureEdges) {
  struct Case {
    int dx, dy, columns, rows;
  };
  for (const Case c : {Case{-3, 100, 5, 8}, Case{252, 100, 4, 8}, Case{10, 236, 8, 4}, Case{10, -6, 8, 2},
                       Case{-8, 100, 0, 0}, Case{256, 100, 0, 0}, Case{10, 240, 0, 0}}) {
    std::fill(buffer.begin(), buffer.end(), 0);
    tile.render(buffer.data(), 0, 0, 8, 8, c.dx, c.dy, 4, palette.data(), false, false, 3, pri.data());
    int drawn = 0;
    for (uint32_t v : buffer) drawn += v != 0;
    EXPECT_EQ(drawn, c.columns * c.rows) << c.dx << "," << c.dy;
    if (c.columns > 0) {
      EXPECT_EQ(drawnColumns(std::max(c.dy, 0)), c.columns) << c.dx << "," << c.dy;
    }
  }
}

TEST_F(TileRender, UsesPaletteOffsetFlipsAndWindow) {
  tile.render(buffer.data(), 0, 0, 8, 8, 0, 0, 4, palette.data(), false, true, 3, pri.data());
  EXPECT_EQ(buffer[7 * 256], (uint32_t(0x106) << 8) | 0xFF);  // row 0 (colour 2) drawn at the bottom
  EXPECT_EQ(buffer[0], (uint32_t(0x105) << 8) | 0xFF);
  std::fill(buffer.begin(), buffer.end(), 0);
  tile.render(buffer.data(), 2, 1, 5, 3, 0, 0, 0, palette.data(), false, false, 3, pri.data());
  EXPECT_EQ(drawnColumns(1), 3);
  EXPECT_EQ(drawnColumns(2), 3);
  EXPECT_EQ(drawnColumns(0), 0);
  EXPECT_EQ(drawnColumns(3), 0);
  EXPECT_NE(buffer[1 * 256 + 2], 0u);
}

TEST_F(TileRender, LowerNumberedSpriteKeepsItsPixels) {
  pri[0] = 2;          // sprite 2 was here
  pri[1] = 0x100 | 65;  // background only
  pri[2] = 0x100 | 9;
  buffer[0] = 7;
  tile.render(buffer.data(), 0, 0, 8, 8, 0, 0, 0, palette.data(), false, false, 5, pri.data());
  EXPECT_EQ(buffer[0], 7u);
  EXPECT_EQ(pri[0], 2);
  EXPECT_EQ(pri[1], 0x105);  // background bit carried along
  EXPECT_EQ(pri[2], 0x105);
  EXPECT_EQ(buffer[1], (uint32_t(0x102) << 8) | 0xFF);
}

}  // namespace

namespace {

// The drawing rule pixel by pixel: a pixel of colour 0 is skipped; any other is drawn where
// the priority record's low byte is not below pri, which then takes pri and keeps the
// record's bits 8-11.
void renderReference(const TILE& t, std::vector<uint32_t>& buffer, std::vector<uint16_t>& pri, int dx, int dy,
                     int palAdd, const int* palette, bool flipH, bool flipV, int p) {
  for (int i = 0; i < 8; i++) {
    for (int j = 0; j < 8; j++) {
      const int x = dx + j, y = dy + i;
      if (x < 0 || x > 255 || y < 0 || y > 239) continue;
      const int c = t.pix[(flipV ? 7 - i : i) * 8 + (flipH ? 7 - j : j)];
      const int k = y * 256 + x;
      if (c == 0 || (pri[k] & 0xFF) < p) continue;
      buffer[k] = (static_cast<uint32_t>(palette[palAdd + c]) << 8) | 0xFF;
      pri[k] = static_cast<uint16_t>(p | (pri[k] & 0xF00));
    }
  }
}

}  // namespace

// Whole rows are drawn 8 pixels at a time (from the pixels, or from the packed rows through
// the tables of 4-pixel colour rows), clipped ones pixel by pixel: all must follow the rule
// for every flip, position, pattern and priority record.
TEST(TILE, RenderFollowsThePixelRule) {
  uint32_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>(seed >> 16);
  };
  std::array<int, 16> palette{};
  for (int i = 0; i < 16; i++) palette[i] = 0x20 + 3 * i;
  std::vector<uint32_t> tables(TILE::ROW_COLOURS);
  TILE::buildRowColours(palette.data(), tables.data());
  std::vector<uint32_t> a(256 * 240), b(256 * 240), c(256 * 240);
  std::vector<uint16_t> pa(256 * 240), pb(256 * 240), pc(256 * 240);
  for (size_t k = 0; k < pa.size(); k++) pa[k] = pb[k] = pc[k] = static_cast<uint16_t>((next() % 3) << 8 | next() % 70);
  for (int round = 0; round < 400; round++) {
    TILE t;
    for (auto& p : t.pix) p = static_cast<uint8_t>(next() % 4);
    const int dx = next() % 270 - 10, dy = next() % 256 - 10, palAdd = 4 * (next() % 4), p = next() % 64;
    const bool flipH = next() % 2 != 0, flipV = next() % 2 != 0;
    t.render(a.data(), 0, 0, 8, 8, dx, dy, palAdd, palette.data(), flipH, flipV, p, pa.data());
    t.repack();
    t.render(c.data(), 0, 0, 8, 8, dx, dy, palAdd, palette.data(), flipH, flipV, p, pc.data(),
             tables.data() + palAdd * 256);
    renderReference(t, b, pb, dx, dy, palAdd, palette.data(), flipH, flipV, p);
    ASSERT_EQ(a, b) << "round " << round;
    ASSERT_EQ(pa, pb) << "round " << round;
    ASSERT_EQ(c, b) << "round " << round << " through the tables";
    ASSERT_EQ(pc, pb) << "round " << round << " through the tables";
  }
}
