#pragma once
#include <string>

namespace KIROCore {

class KIROExtension {
 public:
  // The text read as a decimal 32-bit integer (optional sign, surrounding white space),
  // or aDefaultValue when it is not one.
  static int ToInt(const std::string& aStringValue, int aDefaultValue);
  // How many UTF-16 code units of the (UTF-8) text equal aCode.
  static int CountChar(const std::string& aStringValue, int aCode);
};

}  // namespace KIROCore
