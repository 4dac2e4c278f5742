/*
 * Composes paths by joining strings: ROM images and data go into subfolders of the data path,
 * saves straight into it. The path methods take names as given, so IsPlainFileName is the separate
 * test to run on a name first.
 */
#include "game/GameSetting.h"

#include "util/VessaSetting.h"

using VessaCore::VessaSetting;

namespace GameCore {

std::string GameSetting::GetRomRoot() { return VessaSetting::DataPathWithSeparator() + "roms"; }
std::string GameSetting::GetRomPath(const std::string& aRomName) {
  return GetRomRoot() + VessaSetting::Separator() + aRomName;
}
std::string GameSetting::GetDataRoot() { return VessaSetting::DataPathWithSeparator() + "data"; }
std::string GameSetting::GetDataPath(const std::string& aDataName) {
  return GetDataRoot() + VessaSetting::Separator() + aDataName;
}
std::string GameSetting::GetSaveRoot() { return VessaSetting::DataPath(); }
std::string GameSetting::GetSavePath(const std::string& aSaveName) {
  return GetSaveRoot() + VessaSetting::Separator() + aSaveName;
}
// Both slash kinds are refused on every platform, and so is an embedded zero, where C file calls
// would cut the name short.
bool GameSetting::IsPlainFileName(const std::string& aName) {
  return !aName.empty() && aName != "." && aName != ".." && aName.find('/') == std::string::npos &&
         aName.find('\\') == std::string::npos && aName.find('\0') == std::string::npos;
}

}  // namespace GameCore
