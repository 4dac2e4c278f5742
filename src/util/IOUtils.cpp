/*
 * Deletes a single file and reports failures through the log and the return value.
 */
#include "util/IOUtils.h"

#include <filesystem>
#include <system_error>

#include "util/base/MyLog.h"

namespace fs = std::filesystem;

namespace KIROCore {

bool IOUtils::TryDeleteFile(const std::string& aPath) {
  std::error_code ec;
  // Looks at a link itself, not its target, so a dangling link still counts as present and is
  // removed.
  const fs::file_status st = fs::symlink_status(aPath, ec);
  if (!fs::exists(st)) return true;
  if (fs::is_directory(st)) {
    MyLog::error(aPath + ": is a folder, not a file");
    return false;
  }
  fs::remove(aPath, ec);
  if (ec) {
    MyLog::error(aPath + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace KIROCore
