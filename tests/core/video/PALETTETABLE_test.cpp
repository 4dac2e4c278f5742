/*
 * Checks the colour table: emphasis dimming, the single white entry, when the current table is
 * copied, and range checks.
 */
#include "core/video/PALETTETABLE.h"

#include <gtest/gtest.h>

#include <stdexcept>

using NesCore::PALETTETABLE;

namespace {

TEST(PALETTETABLE, EmphasisDimsTheOtherChannels) {
  PALETTETABLE p;
  p.loadNTSCPalette();
  struct Case {
    int emphasis, number, colour;
  };
  // Dimming keeps three quarters, rounded down: 0xBC = 188 becomes 141 = 0x8D. Emphasis 7 dims
  // each channel once, not three times.
  for (const Case c : {Case{0, 0x16, 0x0019BC}, Case{1, 0x16, 0x00198D}, Case{2, 0x16, 0x0012BC},
                       Case{4, 0x16, 0x00128D}, Case{7, 0x16, 0x00128D}, Case{0, 0x30, 0xFFFFFF},
                       Case{1, 0x30, 0xBFFFBF}, Case{2, 0x30, 0xBFBFFF}, Case{4, 0x30, 0xFFBFBF},
                       Case{0, 0x00, 0x525252}, Case{0, 0x3F, 0x000000}}) {
    p.setEmphasis(c.emphasis);
    EXPECT_EQ(p.getEntry(c.number), c.colour) << "emphasis " << c.emphasis << " colour " << c.number;
  }
}

TEST(PALETTETABLE, OnlyNumber0x30IsWhite) {
  PALETTETABLE p;
  p.loadNTSCPalette();
  // Comparing the two conditions tests both directions: 0x30 is white and the other 63 numbers are
  // not.
  for (int i = 0; i < 64; i++) EXPECT_EQ(p.getEntry(i) == 0xFFFFFF, i == 0x30) << i;
}

TEST(PALETTETABLE, SelectingTheEmphasisInForceCopiesNothing) {
  PALETTETABLE p;
  EXPECT_EQ(p.currentEmph, -1);
  p.loadNTSCPalette();
  EXPECT_EQ(p.currentEmph, 0);
  p.setEmphasis(3);
  // A marker in the current table: it survives if nothing is copied and is overwritten once the
  // emphasis really changes.
  p.curTable[0] = 123;
  p.setEmphasis(3);
  EXPECT_EQ(p.curTable[0], 123);
  p.setEmphasis(4);
  EXPECT_EQ(p.curTable[0], p.emphTable[4][0]);
}

TEST(PALETTETABLE, RefusesValuesOutsideTheTables) {
  PALETTETABLE p;
  p.loadNTSCPalette();
  EXPECT_THROW(p.getEntry(64), std::runtime_error);
  EXPECT_THROW(p.getEntry(-1), std::runtime_error);
  EXPECT_THROW(p.setEmphasis(8), std::runtime_error);
}

}  // namespace
