#pragma once
#include <string>

#include "stage/Handle.h"
#include "ui/SceneId.h"

namespace Stage {
class Scene;
}

namespace VessaCore {

class VessaScene;

// What the navigation stack holds for each screen: which screen, the layout it loads, the
// arguments it needs (in subclasses) and the screen script it opened.
class SceneOptionBase {
 public:
  explicit SceneOptionBase(SceneId aId);
  virtual ~SceneOptionBase() = default;

  SceneId Id() const { return _id; }
  const std::string& Name() const { return _name; }
  // The screen this option opened; null until it is created and after it is destroyed.
  VessaScene* Scene() const { return _scene.Get(); }
  void SetScene(VessaScene* aScene);
  // The loaded scene of this option's layout (looked up by name each time), or null.
  Stage::Scene* SceneObject() const;

 private:
  Stage::Handle<VessaScene> _scene;
  std::string _name;
  SceneId _id;
};

}  // namespace VessaCore
