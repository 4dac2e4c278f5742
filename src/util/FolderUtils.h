#pragma once
#include <string>
#include <vector>

namespace KIROCore {

// Folders and file names. Paths are plain strings split at '/'.
class FolderUtils {
 public:
  // Creates the folder and its missing parents; a failure logs "ex004: " and the reason.
  static void VerifyDir(const std::string& aPath);
  // Creates the folder and its missing parents; throws std::filesystem::filesystem_error on failure.
  static void CreateFolderIfNeed(const std::string& aName);
  // Whether a folder exists there; a failure logs "ex004: " and the reason and reads as false.
  static bool Exists(const std::string& aPath);
  // Full paths of the files (not folders) directly in aPath, in the order the system lists
  // them; throws std::filesystem::filesystem_error when the folder cannot be listed.
  static std::vector<std::string> GetFiles(const std::string& aPath);

  // "2048.nes" for ".../roms/2048.nes"; empty when the path ends with a separator.
  static std::string GetFileNameInPath(const std::string& aPath);
  // The file name without its last extension: "mario.nes" for ".../mario.nes.jpg".
  static std::string GetFileNameInPathNoExtension(const std::string& aPath);
  // The last extension with its dot (".nes" for "2048.nes"), empty when there is none.
  // A leading dot starts no extension: ".nes" has none, so it never names a game.
  static std::string GetExtension(const std::string& aPath);
  static const std::string& Separator();
};

}  // namespace KIROCore
