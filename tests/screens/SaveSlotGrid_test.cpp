#include "screens/SaveSlotGrid.h"

#include <gtest/gtest.h>

#include <cmath>

using VessaCore::SaveSlotGrid;
using Mode = SaveSlotGrid::Mode;

TEST(SaveSlotGrid, WideScreensKeepTheTwoRowsOfTheirOwnRule) {
  // 1920x1080: slots of 270, 67 apart, five in a row; x0 = 960 - 1618, y0 = 67 + 540 - 203.
  const SaveSlotGrid g(1920, 1080, 10);
  EXPECT_EQ(g.GetMode(), Mode::TwoRows);
  EXPECT_EQ(g.ItemSize(), 270);
  EXPECT_EQ(g.ItemPadding(), 67);
  EXPECT_EQ(g.PerRow(), 5);
  EXPECT_EQ(g.Rows(), 2);
  ASSERT_EQ(g.Centres().size(), 10u);
  EXPECT_EQ(g.Centres()[0], (Stage::Vec2{-658, 404}));
  EXPECT_EQ(g.Centres()[4], (Stage::Vec2{-658 + 4 * 337, 404}));
  EXPECT_EQ(g.Centres()[5], (Stage::Vec2{-658, 404 - 337}));
  EXPECT_EQ(g.Centres()[9], (Stage::Vec2{-658 + 4 * 337, 404 - 337}));
  // Seven in the first row of a wider screen; the rest all go to the second (it wraps once).
  const SaveSlotGrid wide(2600, 1080, 10);
  EXPECT_EQ(wide.PerRow(), 7);
  EXPECT_EQ(wide.Rows(), 1);  // 10 / 7 = 1.43
  EXPECT_EQ(wide.Centres()[7].y, wide.Centres()[9].y);
  EXPECT_LT(wide.Centres()[7].y, wide.Centres()[6].y);
}

TEST(SaveSlotGrid, TallScreensWrapEveryRowInsideAScrollView) {
  struct Case {
    int w, h, n;
    int size, padding, perRow, rows, content;
  };
  const Case cases[] = {
      {1080, 1752, 10, 431, 109, 2, 5, 5 * 540 + 109},  // the phone canvas below the top bar: shrunk to two across
      {1500, 1080, 10, 270, 67, 4, 3, 3 * 337 + 67},    // four fit: wide but not wide enough for two rows
      {1080, 1752, 3, 431, 109, 2, 2, 2 * 540 + 109},   // slots skipped before
      {1080, 1752, 0, 431, 109, 2, 0, 0},
      {100, 1920, 10, 38, 12, 2, 5, 5 * 50 + 12},       // a padding that leaves no room shrinks too
  };
  for (const auto& c : cases) {
    const SaveSlotGrid g(c.w, c.h, c.n);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " n=" + std::to_string(c.n));
    EXPECT_EQ(g.GetMode(), Mode::Scrolling);
    EXPECT_EQ(g.ItemSize(), c.size);
    EXPECT_EQ(g.ItemPadding(), c.padding);
    EXPECT_EQ(g.PerRow(), c.perRow);
    EXPECT_EQ(g.Rows(), c.rows);
    EXPECT_EQ(g.ContentHeight(), c.content);
    ASSERT_EQ(g.Centres().size(), static_cast<size_t>(c.n));
    for (int i = 0; i < c.n; i++) {
      const auto p = g.Centres()[i];
      // Inside the width, below the top, row by row.
      EXPECT_LE(std::fabs(p.x) + c.size / 2.0f, c.w / 2.0f) << i;
      EXPECT_FLOAT_EQ(p.y, -(c.padding + c.size / 2.0f + (i / c.perRow) * (c.size + c.padding))) << i;
      EXPECT_GE(-p.y + c.size / 2.0f, 0) << i;
      EXPECT_LE(-p.y + c.size / 2.0f, static_cast<float>(c.content)) << i;
    }
    if (c.n >= c.perRow) {
      EXPECT_FLOAT_EQ(g.Centres()[0].x, -g.Centres()[c.perRow - 1].x);  // rows are centred
    }
  }
}

TEST(SaveSlotGrid, RowsRoundHalfToEven) {
  const std::tuple<int, int, int> cases[] = {{10, 4, 2}, {10, 5, 2}, {9, 6, 2}, {5, 2, 2}, {7, 2, 4}, {10, 7, 1}, {10, 6, 2}, {0, 5, 0}};
  for (const auto& [n, per, rows] : cases) EXPECT_EQ(SaveSlotGrid::RoundHalfEven(n, per), rows) << n << "/" << per;
}
