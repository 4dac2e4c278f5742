/*
 * Checks that ByteUtils::ToInt builds a signed 32-bit int from the first four bytes, lowest byte
 * first, and throws std::runtime_error when there are fewer.
 */
#include "snapshot/ByteUtils.h"

#include <gtest/gtest.h>

using KIROCore::ByteUtils;
using KIROCore::Bytes;

namespace {

TEST(ByteUtils, ToIntIsLittleEndian) {
  EXPECT_EQ(ByteUtils::ToInt(Bytes{0x78, 0x56, 0x34, 0x12}), 0x12345678);
  EXPECT_EQ(ByteUtils::ToInt(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01}), -1);  // extra bytes ignored
  EXPECT_EQ(ByteUtils::ToInt(Bytes{0, 0, 0, 0x80}), INT32_MIN);
}

TEST(ByteUtils, ToIntRejectsShortInput) {
  EXPECT_THROW(ByteUtils::ToInt(Bytes{1, 2, 3}), std::runtime_error);
  EXPECT_THROW(ByteUtils::ToInt(Bytes{}), std::runtime_error);
}

}  // namespace
