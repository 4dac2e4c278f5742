/*
 * Creates, tests and lists folders through std::filesystem and cuts file names out of path
 * strings. The name methods build on each other: GetFileNameInPath strips the folders, then
 * extensionDot finds where the extension starts, and the two callers keep either side of that dot.
 */
#include "util/FolderUtils.h"

#include <filesystem>
#include <system_error>

#include "util/base/MyLog.h"
#include "util/VessaSetting.h"

namespace fs = std::filesystem;

namespace KIROCore {

namespace {

// Index of the dot that starts the last extension of a file name, or npos.
size_t extensionDot(const std::string& aName) {
  // Only the last dot counts: in "mario.nes.jpg" it is at index 9, which leaves "mario.nes" as the
  // name and ".jpg" as the extension.
  const size_t dot = aName.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string::npos : dot;
}

}  // namespace

void FolderUtils::VerifyDir(const std::string& aPath) {
  std::error_code ec;
  if (fs::is_directory(aPath, ec)) return;
  // This call overwrites ec, so an error from the test above is not reported; only the outcome of
  // the creation counts.
  fs::create_directories(aPath, ec);
  if (ec) MyLog::error("ex004: " + aPath + ": " + ec.message());
}

void FolderUtils::CreateFolderIfNeed(const std::string& aName) {
  if (fs::is_directory(aName)) return;
  fs::create_directories(aName);
}

bool FolderUtils::Exists(const std::string& aPath) {
  std::error_code ec;
  const bool exists = fs::is_directory(aPath, ec);
  // A missing path, or a plain file where a parent folder should be, is an ordinary "no" and is
  // not logged.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
    MyLog::error("ex004: " + aPath + ": " + ec.message());
    return false;
  }
  return exists;
}

std::vector<std::string> FolderUtils::GetFiles(const std::string& aPath) {
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(aPath)) {
    std::error_code ec;
    // The error_code overload does not throw, so an entry whose type cannot be read is left out
    // and the listing goes on.
    if (e.is_regular_file(ec)) files.push_back(e.path().string());
  }
  return files;
}

std::string FolderUtils::GetFileNameInPath(const std::string& aPath) {
  const size_t slash = aPath.rfind(Separator());
  // Adding 1 relies on a separator of one character. For "roms/" the start equals the length,
  // which substr accepts and answers with an empty string.
  return slash == std::string::npos ? aPath : aPath.substr(slash + 1);
}

std::string FolderUtils::GetFileNameInPathNoExtension(const std::string& aPath) {
  const std::string name = GetFileNameInPath(aPath);
  const size_t dot = extensionDot(name);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FolderUtils::GetExtension(const std::string& aPath) {
  const std::string name = GetFileNameInPath(aPath);
  const size_t dot = extensionDot(name);
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

const std::string& FolderUtils::Separator() { return VessaCore::VessaSetting::Separator(); }

}  // namespace KIROCore
