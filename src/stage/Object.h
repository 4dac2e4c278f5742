#pragma once
#include <atomic>
#include <memory>

namespace Stage {

// Whether an object still exists; shared by the object and every handle to it.
struct Lifetime {
  std::atomic<bool> alive{true};
};

// Base of everything a handle can point at (nodes and components). The object marks its
// lifetime dead when it is destroyed, so handles read as null afterwards.
class Object {
 public:
  Object() : _life(std::make_shared<Lifetime>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { _life->alive = false; }

  bool IsAlive() const { return _life->alive; }
  const std::shared_ptr<Lifetime>& Life() const { return _life; }

 protected:
  // Called when destruction is requested; the memory goes later, the handles are null at once.
  void MarkDead() { _life->alive = false; }

 private:
  friend class Node;
  friend class Scene;
  std::shared_ptr<Lifetime> _life;
};

}  // namespace Stage
