#pragma once
#include <string>

namespace KIROCore {

class IOUtils {
 public:
  // Deletes the file; true also when there was none. A failure (a folder in the way, no
  // permission) logs the reason and returns false.
  static bool TryDeleteFile(const std::string& aPath);
};

}  // namespace KIROCore
