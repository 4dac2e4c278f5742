#pragma once
#include "stage/Object.h"

namespace Stage {

class Node;

// Something attached to a node: a picture, a text, a button, a script... A component belongs to
// exactly one node and is destroyed with it.
class Component : public Object {
 public:
  ~Component() override = default;

  Node& GetNode() const { return *_node; }
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool aEnabled) { _enabled = aEnabled; }
  // Enabled, on a node that is active with all its ancestors.
  bool IsLive() const;

 protected:
  Component() = default;

 private:
  friend class Node;
  Node* _node = nullptr;
  bool _enabled = true;
};

}  // namespace Stage
