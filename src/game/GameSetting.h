#pragma once
#include <string>

namespace GameCore {

// Every path of the data folder.
class GameSetting {
 public:
  static std::string GetRomRoot();
  static std::string GetRomPath(const std::string& aRomName);
  static std::string GetDataRoot();
  static std::string GetDataPath(const std::string& aDataName);
  static std::string GetSaveRoot();
  static std::string GetSavePath(const std::string& aSaveName);

  // Whether a game or save name is a file name alone, which no path can be built around
  // to leave its folder.
  static bool IsPlainFileName(const std::string& aName);
};

}  // namespace GameCore
