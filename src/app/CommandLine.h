#pragma once

namespace Pelinor {

// The command line: `pelinor run ROM [options]`, `pelinor pack`, `pelinor unpack` and the help texts.
class CommandLine {
 public:
  static int Main(int argc, char** argv);
};

}  // namespace Pelinor
