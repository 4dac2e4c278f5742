#pragma once
#include <cstdio>
#include <string>

#include "app/RunOptions.h"

namespace Pelinor {

// Runs a cartridge without a window: frames, input script, picture, sound, trace, results.
class HeadlessRunner {
 public:
  // Exit codes of `pelinor run`.
  static constexpr int EXIT_DONE = 0;
  static constexpr int EXIT_LOAD_FAILED = 1;
  static constexpr int EXIT_NO_RESULT = 2;
  static constexpr int EXIT_CRASHED = 3;
  static constexpr int EXIT_TEST_FAILED = 4;

  // Prints results to aOut and errors to aErr; returns the exit code.
  static int Run(const RunOptions& aOptions, FILE* aOut, FILE* aErr);
};

}  // namespace Pelinor
