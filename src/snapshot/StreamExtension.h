#pragma once
#include <iosfwd>

namespace KIROCore {

class StreamExtension {
 public:
  // Copies the rest of aInput to aOutput in pieces of up to 32768 bytes.
  static void CopyTo(std::istream& aInput, std::ostream& aOutput);
};

}  // namespace KIROCore
