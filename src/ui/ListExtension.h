#pragma once
#include <utility>
#include <vector>

namespace VessaCore {

// Stack helpers for lists of nullable elements (pointers, smart pointers); a missing element
// is the element type's empty value.
class ListExtension {
 public:
  template <class T>
  static T LastItem(const std::vector<T>& aList) {
    return aList.empty() ? T{} : aList.back();
  }
  template <class T>
  static T NearLastItem(const std::vector<T>& aList) {
    return aList.size() < 2 ? T{} : aList[aList.size() - 2];
  }
  // Removes and returns the last element; the empty value (and no change) for an empty list.
  template <class T>
  static T PopLast(std::vector<T>& aList) {
    if (aList.empty()) return T{};
    T last = std::move(aList.back());
    aList.pop_back();
    return last;
  }
};

}  // namespace VessaCore
