#pragma once
#include <string>

namespace VessaCore {

// The application's persistent data folder and the directory separator.
class VessaSetting {
 public:
  // $PELINOR_DATA when set, else $XDG_DATA_HOME/pelinor, else ~/.local/share/pelinor.
  static void LoadAppSetting();
  // Used by the headless runner and the tests to point the data folder elsewhere.
  static void SetDataPath(const std::string& aPath);

  static const std::string& DataPath() { return _dataPath; }
  static const std::string& Separator() { return _separator; }
  static std::string DataPathWithSeparator() { return _dataPath + _separator; }

 private:
  static std::string _dataPath;
  static std::string _separator;
};

}  // namespace VessaCore
