#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/Handle.h"
#include "stage/Scene.h"

namespace Stage {

class Script;

// The loaded scenes, bottom first (later ones are drawn on top and searched after earlier
// ones), and which one is active: new objects made without a parent go into the active scene.
class SceneList {
 public:
  ~SceneList();

  Scene* Add(std::unique_ptr<Scene> aScene);
  size_t Count() const { return _scenes.size(); }
  Scene* At(size_t aIndex) const { return aIndex < _scenes.size() ? _scenes[aIndex].get() : nullptr; }
  // The most recently loaded scene of that name that is not unloading.
  Scene* Get(const std::string& aName) const;

  Scene* Active() const;
  void SetActive(Scene* aScene);

  // The first active object of that name in the shown scenes (unloading ones are skipped).
  Node* Find(const std::string& aName) const;
  std::vector<Node*> FindAll(const std::string& aName) const;
  // Every script that gets steps now, in scene and walk order, as handles: running one may
  // destroy others.
  std::vector<Handle<Script>> LiveScripts() const;

  // Marks a scene as unloading; it is destroyed by DestroyUnloading.
  void Unload(Scene* aScene);
  void UnloadAll();
  // Destroys the scenes marked unloading (their scripts get their destroyed event).
  void DestroyUnloading();
  void Clear();

 private:
  std::vector<std::unique_ptr<Scene>> _scenes;
  Scene* _active = nullptr;
};

}  // namespace Stage
