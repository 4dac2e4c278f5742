/*
 * Reads and writes whole files and lists or deletes them. SaveFile fills a temporary file beside
 * the target and renames it only when every step has succeeded. LoadFile checks the size before
 * opening and again while reading.
 */
#include "util/SaveUtils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "util/base/MyLog.h"

namespace fs = std::filesystem;

namespace KIROCore {

bool SaveUtils::SaveFile(const Bytes& aData, const std::string& aPath, bool aIsOverWrite) {
  std::error_code ec;
  if (!aIsOverWrite && fs::exists(aPath, ec)) return false;
  static std::atomic<unsigned> counter{0};
  // The process id and the counter keep simultaneous saves from sharing a temporary file. It lies
  // in the target's folder because rename cannot cross file systems.
  const std::string tmp = aPath + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = aData.empty() || std::fwrite(aData.data(), 1, aData.size(), f) == aData.size();
  // Order matters: fflush hands the C buffer to the system, fsync pushes it to the disk, and only
  // then is the file closed. Each call stands before "&& ok" so that it runs even after an earlier
  // failure.
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  // On POSIX the rename replaces an existing target in one step, so a reader sees the old file or
  // the new one.
  if (ok) ok = std::rename(tmp.c_str(), aPath.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

std::optional<Bytes> SaveUtils::LoadFile(const std::string& aPath) {
  std::error_code ec;
  if (!fs::is_regular_file(aPath, ec)) return std::nullopt;
  const uintmax_t size = fs::file_size(aPath, ec);
  if (ec) {
    MyLog::error("ex002: " + aPath + ": " + ec.message());
    return std::nullopt;
  }
  if (size > MAX_LOAD_SIZE) {
    MyLog::error("ex002: " + aPath + ": file too large (" + std::to_string(size) + " bytes)");
    return std::nullopt;
  }
  FILE* f = std::fopen(aPath.c_str(), "rb");
  if (!f) {
    MyLog::error("ex002: " + aPath + ": " + std::strerror(errno));
    return std::nullopt;
  }
  // The file may grow while it is read: no more than the limit is taken in any case.
  Bytes data;
  // The size is only a hint for the allocation; the loop below reads until fread returns 0.
  data.reserve(static_cast<size_t>(size));
  uint8_t chunk[65536];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (data.size() + n > MAX_LOAD_SIZE) {
      tooLarge = true;
      break;
    }
    data.insert(data.end(), chunk, chunk + n);
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || tooLarge) {
    MyLog::error("ex002: " + aPath + (tooLarge ? ": file too large" : ": read error"));
    return std::nullopt;
  }
  return data;
}

bool SaveUtils::IsFileExist(const std::string& aPath) {
  std::error_code ec;
  return fs::is_regular_file(aPath, ec);
}

// A missing file is no failure here: remove just returns false.
void SaveUtils::Delete(const std::string& aPath) { fs::remove(aPath); }

std::vector<std::string> SaveUtils::AllFileInFolder(const std::string& aPath,
                                                    const std::optional<std::string>& aPrefix,
                                                    const std::optional<std::string>& aSurfix) {
  std::vector<std::string> result;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the loop with
  // what was found so far. increment resets ec, so a failed type test skips just that entry.
  for (fs::directory_iterator it(aPath, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (aPrefix && name.rfind(*aPrefix, 0) != 0) continue;
    if (aSurfix && (name.size() < aSurfix->size() ||
                    name.compare(name.size() - aSurfix->size(), aSurfix->size(), *aSurfix) != 0))
      continue;
    result.push_back(it->path().string());
  }
  return result;
}

}  // namespace KIROCore
