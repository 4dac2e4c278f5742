#pragma once
#include <cstdint>
#include <cstdio>

#include "app/PlayOptions.h"

namespace Pelinor {

// `pelinor play`: the app, in a window or headless, optionally driven by a play script.
class PlayCommand {
 public:
  // Exit status: 0 done (or every script command succeeded), 1 a script command failed or the
  // app could not start, 64 a malformed script (before anything runs).
  // aStartTicks: when the process started, on the system clock (for `startup: N ms`).
  static int Run(const PlayOptions& aOptions, int64_t aStartTicks, FILE* aOut, FILE* aErr);
  // Whether a display can be reached ($DISPLAY or $WAYLAND_DISPLAY set).
  static bool HasDisplay();
};

}  // namespace Pelinor
