#pragma once
#include <cstdint>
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
  // Files larger than this are refused by LoadFile: no game or save comes near it.
  static constexpr uintmax_t MAX_LOAD_SIZE = 64u << 20;
  // The whole file, or nothing when it is missing, cannot be read or is larger than
  // MAX_LOAD_SIZE ("ex002: " logged in the last two cases).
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
