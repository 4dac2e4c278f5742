#pragma once
// Runs the built program with arguments and collects its exit status and output.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace PelinorTest {

struct Outcome {
  int code;
  std::string out;  // standard output and error together
};

inline Outcome runPelinor(const std::string& aArgs) {
  const std::string cmd = std::string(PELINOR_BINARY_DIR) + "/pelinor " + aArgs + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "popen failed"};
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace PelinorTest
