/*
 * Plain values for one run, with defaults for what was not asked; the optional members tell "not
 * given" from an empty text or a start address of 0.
 */
#pragma once
#include <optional>
#include <string>

namespace Pelinor {

// What `pelinor run` was asked to do.
struct RunOptions {
  std::string rom;
  long frames = 600;
  std::optional<std::string> png;
  std::optional<std::string> press;
  std::optional<std::string> trace;
  std::optional<int> startPc;
  std::optional<std::string> wav;
  std::optional<std::string> loadSnapshot;
  std::optional<std::string> saveSnapshot;
  bool result = false;
  bool bench = false;
  bool log = false;
  bool audioHash = false;
  bool frameHash = false;
};

}  // namespace Pelinor
