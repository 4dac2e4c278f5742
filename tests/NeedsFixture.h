#pragma once
// Tests that need something from outside (the public test cartridges, a program built with
// cc65) skip with a message when it is missing, except under CI (the environment variable CI
// set), where a missing fixture fails the test: CI must never pass with less tested.
#include <gtest/gtest.h>

#include <cstdlib>

namespace PelinorTest {

inline bool InCi() {
  const char* ci = std::getenv("CI");
  return ci && *ci;
}

}  // namespace PelinorTest

// Use inside a test body: PELINOR_NEEDS(exists(path), "test cartridge not found: " << path);
#define PELINOR_NEEDS(condition, message)                           \
  do {                                                              \
    if (!(condition)) {                                             \
      if (::PelinorTest::InCi()) GTEST_FAIL() << message << " (CI)"; \
      GTEST_SKIP() << message;                                      \
    }                                                               \
  } while (0)
