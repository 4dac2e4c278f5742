#include "util/VessaSetting.h"

#include <cstdlib>

namespace VessaCore {

std::string VessaSetting::_dataPath;
std::string VessaSetting::_separator = "/";

void VessaSetting::LoadAppSetting() {
  _separator = "/";
  if (const char* p = std::getenv("PELINOR_DATA"); p && *p) {
    _dataPath = p;
  } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    _dataPath = std::string(x) + "/pelinor";
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    _dataPath = std::string(h) + "/.local/share/pelinor";
  } else {
    _dataPath = ".";
  }
}

void VessaSetting::SetDataPath(const std::string& aPath) {
  _separator = "/";
  _dataPath = aPath;
}

}  // namespace VessaCore
