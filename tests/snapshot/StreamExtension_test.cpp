/*
 * Checks that CopyTo moves a whole stream unchanged, for empty, short and long input.
 */
#include "snapshot/StreamExtension.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using KIROCore::StreamExtension;

namespace {

TEST(StreamExtension, CopyToCopiesEverythingAcrossPieces) {
  // 65659 bytes: twice 32768 and a short tail of 123.
  std::string data(32768 * 2 + 123, '\0');
  for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<char>(i * 7);
  for (const size_t n : {size_t{0}, size_t{1}, size_t{32768}, data.size()}) {
    std::istringstream in(data.substr(0, n));
    std::ostringstream out;
    StreamExtension::CopyTo(in, out);
    EXPECT_EQ(out.str(), data.substr(0, n));
  }
}

}  // namespace
