#include "core/video/NAMETABLE.h"

#include <utility>

// Placeholder bodies; filled in with the picture unit.
namespace NesCore {
NAMETABLE::NAMETABLE(int aWidth, int aHeight, std::string aName)
    : width(aWidth), height(aHeight), name(std::move(aName)), tile(aWidth * aHeight), attrib(aWidth * aHeight) {}
void NAMETABLE::writeAttrib(int, int) {}
}  // namespace NesCore
