#include "app/CommandLine.h"

#include <cstdio>

namespace Pelinor {

int CommandLine::Main(int argc, char** argv) {
  std::fprintf(stderr, "usage: pelinor run ROM [options]\n");
  return 64;
}

}  // namespace Pelinor
