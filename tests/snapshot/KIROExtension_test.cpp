/*
 * Checks integer parsing with a fallback and character counting over UTF-8 text by its UTF-16
 * units.
 */
#include "snapshot/KIROExtension.h"

#include <gtest/gtest.h>

#include <string>

using KIROCore::KIROExtension;

namespace {

TEST(KIROExtension, ToIntTable) {
  struct Case {
    std::string text;
    int expected;
  };
  const Case cases[] = {
      {"42", 42},          {"4x2", 7},         {"  -17 \t\n", -17}, {"+5", 5},
      {"", 7},             {"   ", 7},          {"-", 7},            {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"2147483648", 7}, {"-2147483649", 7}, {"99999999999999999999", 7},
      {"1 2", 7},          {"0x10", 7},        {"008", 8},      {"--1", 7},
  };
  // The fallback 7 is expected only in rows that must be refused, so it cannot be mistaken for a
  // parsed number.
  for (const Case& c : cases) EXPECT_EQ(KIROExtension::ToInt(c.text, 7), c.expected) << '"' << c.text << '"';
}

TEST(KIROExtension, CountCharCountsUtf16Units) {
  EXPECT_EQ(KIROExtension::CountChar("a\nb\n\nc", 10), 3);
  EXPECT_EQ(KIROExtension::CountChar("", 10), 0);
  EXPECT_EQ(KIROExtension::CountChar("h\xC3\xA9llo \xC3\xA9", 0xE9), 2);  // e-acute is one unit
  EXPECT_EQ(KIROExtension::CountChar("\xC3\xA9", 0xC3), 0);              // not counted by byte
  EXPECT_EQ(KIROExtension::CountChar("\xF0\x9F\x98\x80", 0xD83D), 1);    // a surrogate pair
  // The four bytes encode U+1F600, which becomes the units 0xD83D and 0xDE00; either half is found
  // on its own.
  EXPECT_EQ(KIROExtension::CountChar("\xF0\x9F\x98\x80", 0xDE00), 1);
  EXPECT_EQ(KIROExtension::CountChar("a\xFF" "b", 0xFFFD), 1);            // malformed byte
}

}  // namespace
