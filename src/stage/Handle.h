#pragma once
#include <memory>

#include "stage/Object.h"

namespace Stage {

// A non-owning reference to a node or component that reads as null once the object is
// destroyed (for example with the scene it belongs to). Use it for anything kept across frames.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* aObject) : _object(aObject), _life(aObject ? aObject->Life() : nullptr) {}

  T* Get() const { return _life && _life->alive ? _object : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() { *this = Handle(); }

 private:
  T* _object = nullptr;
  std::shared_ptr<Lifetime> _life;
};

}  // namespace Stage
