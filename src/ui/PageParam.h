#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace VessaCore {

// Keys of the small result table a screen hands to the one below when it closes.
enum class PageParam : int32_t {
  LoadGame = 0,  // the snapshot file to load
  SaveGame = 1,  // the save name to write
};

// A back-navigation result; absent (std::nullopt) when there is nothing to hand back.
using PageParams = std::map<PageParam, std::string>;

}  // namespace VessaCore
