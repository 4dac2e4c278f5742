/*
 * Fixes the text form of a button script: entries split by commas, each a frame or an inclusive
 * range, then buttons joined by plus signs; malformed text throws.
 */
#include "app/PressScript.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Pelinor::PressScript;

TEST(PressScript, ButtonsByFrame) {
  const PressScript s = PressScript::Parse("60:start,200-260:right+a,250:b");
  struct Case {
    long frame;
    int bits;
  };
  // At frame 250 both entries hold, so bits 7, 0 and 1 add up to 131; 260 is still in, 261 is out.
  const Case cases[] = {
      {0, 0},   {59, 0},  {60, 1 << 3}, {61, 0}, {199, 0}, {200, (1 << 7) | 1},
      {250, (1 << 7) | 1 | 2},            {260, (1 << 7) | 1}, {261, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(s.ButtonsAt(c.frame), c.bits) << c.frame;
}

TEST(PressScript, EveryButtonName) {
  const PressScript s = PressScript::Parse("0:a+b+select+start+up+down+left+right");
  EXPECT_EQ(s.ButtonsAt(0), 0xFF);
}

TEST(PressScript, MalformedScriptsAreRefused) {
  for (const char* bad : {"", "60", "60:", "x:start", "60:jump", "60:start,", "5-3:a", "-3:a", "60:a++b",
                          "1-:a", "99999999999:a"})
    EXPECT_THROW(PressScript::Parse(bad), std::invalid_argument) << bad;
}
