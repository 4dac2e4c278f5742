#pragma once
#include <optional>
#include <string>
#include <vector>

#include "util/base/Bytes.h"

namespace KIROCore {

// Whole-file reads and writes as byte arrays.
class SaveUtils {
 public:
  // Writes through a temporary file and a rename, so a failed write never
  // leaves a half-written file in place of the old one.
  static bool SaveFile(const Bytes& aData, const std::string& aPath, bool aIsOverWrite);
  // The whole file, or nothing when it is missing or cannot be read ("ex002: " logged then).
  static std::optional<Bytes> LoadFile(const std::string& aPath);
  static bool IsFileExist(const std::string& aPath);
  // Throws std::filesystem::filesystem_error on failure.
  static void Delete(const std::string& aPath);
  // Full paths of the files directly in aPath; an empty filter is skipped.
  static std::vector<std::string> AllFileInFolder(const std::string& aPath,
                                                  const std::optional<std::string>& aPrefix,
                                                  const std::optional<std::string>& aSurfix);
};

}  // namespace KIROCore
