#pragma once

namespace VessaCore {

class DictionaryExtension {
 public:
  // The value stored under aKey, or aDefaultValue when there is none.
  template <class Map, class Key>
  static typename Map::mapped_type GetValue(const Map& aDictionary, const Key& aKey,
                                            const typename Map::mapped_type& aDefaultValue) {
    const auto it = aDictionary.find(aKey);
    return it == aDictionary.end() ? aDefaultValue : it->second;
  }
};

}  // namespace VessaCore
