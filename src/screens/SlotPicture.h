#pragma once
#include <memory>
#include <string>

namespace Stage {
class Texture;
}

namespace VessaCore {

// The picture of a game or save slot, read from the file beside it. These files may hold a
// picture of any size (a game's comes from a user's ROM image), so it is decoded at most
// MAX_SIDE pixels on a side.
class SlotPicture {
 public:
  static constexpr int MAX_SIDE = 512;

  // The decoded picture; a blank 1x1 picture when the file is missing or unreadable.
  static std::shared_ptr<Stage::Texture> Load(const std::string& aPath);
};

}  // namespace VessaCore
