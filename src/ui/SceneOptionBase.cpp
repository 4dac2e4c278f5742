/*
 * Links a stack entry to its layout name, fixed at construction, and to its screen and loaded
 * scene, either of which may be null.
 */
#include "ui/SceneOptionBase.h"

#include "stage/Engine.h"
#include "ui/SceneMapping.h"
#include "ui/VessaScene.h"

namespace VessaCore {

SceneOptionBase::SceneOptionBase(SceneId aId) : _name(SceneMapping::SceneId2SceneName(aId)), _id(aId) {}

void SceneOptionBase::SetScene(VessaScene* aScene) { _scene = Stage::Handle<VessaScene>(aScene); }

Stage::Scene* SceneOptionBase::SceneObject() const {
  Stage::Engine* engine = Stage::Engine::Current();
  return engine ? engine->Scenes().Get(_name) : nullptr;
}

}  // namespace VessaCore
