/*
 * Copies a stream through a fixed buffer, so memory use does not grow with its length.
 */
#include "snapshot/StreamExtension.h"

#include <istream>
#include <ostream>
#include <vector>

namespace KIROCore {

void StreamExtension::CopyTo(std::istream& aInput, std::ostream& aOutput) {
  std::vector<char> buffer(32768);
  for (;;) {
    aInput.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read may fail yet deliver bytes, so the count decides, not the stream state.
    const std::streamsize n = aInput.gcount();
    if (n <= 0) break;
    aOutput.write(buffer.data(), n);
  }
}

}  // namespace KIROCore
