/*
 * Keeps the loaded scenes in load order and unloads them in two steps: Unload only marks a scene,
 * so lookups by name pass over it at once, and DestroyUnloading later removes and destroys the
 * marked ones. Scenes are looked up from the newest back, objects from the oldest on.
 */
#include "stage/SceneList.h"

#include <algorithm>

#include "stage/Script.h"

namespace Stage {

SceneList::~SceneList() { Clear(); }

Scene* SceneList::Add(std::unique_ptr<Scene> aScene) {
  _scenes.push_back(std::move(aScene));
  return _scenes.back().get();
}

Scene* SceneList::Get(const std::string& aName) const {
  for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it)
    if ((*it)->Name() == aName && !(*it)->IsUnloading()) return it->get();
  return nullptr;
}

Scene* SceneList::Active() const {
  if (_active && !_active->IsUnloading()) return _active;
  // With no chosen scene, or once that one is unloading, the newest scene still shown stands in.
  for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it)
    if (!(*it)->IsUnloading()) return it->get();
  return nullptr;
}

void SceneList::SetActive(Scene* aScene) { _active = aScene; }

Node* SceneList::Find(const std::string& aName) const {
  std::vector<Node*> found;
  for (auto& s : _scenes) {
    s->FindAll(aName, found);
    // Stops at the first scene with a match, so an object in an earlier scene wins over a namesake
    // in a later one.
    if (!found.empty()) return found.front();
  }
  return nullptr;
}

std::vector<Node*> SceneList::FindAll(const std::string& aName) const {
  std::vector<Node*> found;
  for (auto& s : _scenes) s->FindAll(aName, found);
  return found;
}

std::vector<Handle<Script>> SceneList::LiveScripts() const {
  std::vector<Handle<Script>> out;
  for (auto& s : _scenes) {
    if (s->IsUnloading()) continue;
    s->Walk([&](Node& n) {
      for (auto& c : n.Components())
        if (auto* sc = dynamic_cast<Script*>(c.get()); sc && sc->GetsSteps()) out.emplace_back(sc);
    });
  }
  return out;
}

void SceneList::Unload(Scene* aScene) {
  if (aScene) aScene->MarkUnloading();
  // _active is a plain pointer and would dangle once the scene is destroyed.
  if (_active == aScene) _active = nullptr;
}

void SceneList::UnloadAll() {
  for (auto& s : _scenes) s->MarkUnloading();
  _active = nullptr;
}

void SceneList::DestroyUnloading() {
  // Take them out first: destroyed events may look at the list.
  std::vector<std::unique_ptr<Scene>> gone;
  for (auto it = _scenes.begin(); it != _scenes.end();) {
    if ((*it)->IsUnloading()) {
      gone.push_back(std::move(*it));
      // The move left a null entry behind, so it is erased before any other code can look at the
      // list.
      it = _scenes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& s : gone) s->DestroyAll();
  gone.clear();
}

void SceneList::Clear() {
  UnloadAll();
  DestroyUnloading();
}

}  // namespace Stage
