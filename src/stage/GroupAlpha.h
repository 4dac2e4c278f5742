#pragma once
#include "stage/Component.h"

namespace Stage {

// Transparency of a node and everything below it (multiplied through nested groups). While
// Interactable is off, nothing below takes presses or clicks; while BlocksPointers is off,
// pointers pass through to what lies underneath.
class GroupAlpha : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float aAlpha) { _alpha = aAlpha < 0 ? 0 : (aAlpha > 1 ? 1 : aAlpha); }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool aValue) { _interactable = aValue; }
  bool BlocksPointers() const { return _blocks; }
  void SetBlocksPointers(bool aValue) { _blocks = aValue; }

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocks = true;
};

}  // namespace Stage
