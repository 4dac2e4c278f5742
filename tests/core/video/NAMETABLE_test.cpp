/*
 * Checks how a 32 x 32 name table spreads attribute bytes over its cells and how it refuses
 * positions outside them.
 */
#include "core/video/NAMETABLE.h"

#include <gtest/gtest.h>

#include <stdexcept>

using NesCore::NAMETABLE;

namespace {

TEST(NAMETABLE, AttributeByteFillsFourQuadrants) {
  NAMETABLE t(32, 32, "Nt0");
  // Byte 9 is the second block of the second row, 4 cells each way. Its bit pairs, lowest first,
  // are 0, 1, 2, 3, stored times 4.
  t.writeAttrib(9, 0b11100100);  // block at column 4, row 4: offsets 0, 4, 8, 12
  struct Case {
    int x, y, offset;
  };
  for (const Case c : {Case{4, 4, 0}, Case{5, 5, 0}, Case{6, 4, 4}, Case{7, 5, 4}, Case{4, 6, 8}, Case{5, 7, 8},
                       Case{6, 6, 12}, Case{7, 7, 12}, Case{8, 4, 0}, Case{3, 3, 0}}) {
    EXPECT_EQ(t.getAttrib(c.x, c.y), c.offset) << c.x << "," << c.y;
  }
}

TEST(NAMETABLE, BottomRowOfAttributesAlsoFillsRows30And31) {
  NAMETABLE t(32, 32, "Nt1");
  t.writeAttrib(63, 0xFF);
  EXPECT_EQ(t.getAttrib(31, 31), 12);
  EXPECT_EQ(t.getAttrib(28, 28), 12);
  EXPECT_EQ(t.getAttrib(27, 31), 0);
}

TEST(NAMETABLE, RefusesCellsOutsideTheTable) {
  NAMETABLE t(32, 32, "Nt2");
  EXPECT_EQ(t.getTileIndex(31, 31), 0);
  EXPECT_THROW(t.getTileIndex(32, 0), std::runtime_error);
  EXPECT_THROW(t.getAttrib(0, 32), std::runtime_error);
  EXPECT_THROW(t.writeAttrib(64, 0), std::runtime_error);
  // Row 20 is still within the height, but 20 * 64 = 1280 lies past the 32 * 32 = 1024 cells.
  t.width = 64;  // a record whose size does not match its cells
  EXPECT_THROW(t.getTileIndex(0, 20), std::runtime_error);
}

}  // namespace
