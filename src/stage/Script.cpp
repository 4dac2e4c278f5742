/*
 * Runs each life event of a script at most once, with start and destroyed held back until created
 * has run. Each flag is set before its event, so a nested call does nothing and an event that
 * throws is not repeated.
 */
#include "stage/Script.h"

#include <vector>

#include "stage/Handle.h"
#include "stage/Node.h"
#include "stage/SafeCall.h"
#include "stage/Scene.h"

namespace Stage {

bool Script::GetsSteps() const {
  if (!IsAlive() || !Enabled() || !_created || _destroyed) return false;
  const Node& n = GetNode();
  Scene* s = n.GetScene();
  if (!s || s->IsUnloading() || n.IsDestroyed()) return false;
  return _runsWhileHidden || n.ActiveInHierarchy();
}

void Script::RunCreated() {
  if (_created) return;
  _created = true;
  SafeCall::Run("created", [&] { OnCreated(); });
}

void Script::RunStartIfNeeded() {
  if (_started || !_created) return;
  _started = true;
  SafeCall::Run("start", [&] { OnStart(); });
}

void Script::RunDestroyed() {
  // A script that was never created gets no destroyed event.
  if (_destroyed || !_created) return;
  _destroyed = true;
  SafeCall::Run("destroyed", [&] { OnDestroyed(); });
}

void Script::CreateAll(Node& aRoot) {
  // Collect first: a created event may add or remove nodes.
  std::vector<Handle<Script>> scripts;
  aRoot.Walk([&](Node& n) {
    for (auto& c : n.Components())
      if (auto* s = dynamic_cast<Script*>(c.get()); s && !s->IsCreated()) scripts.emplace_back(s);
  });
  for (auto& h : scripts)
    if (Script* s = h.Get(); s && s->GetNode().GetScene()) s->RunCreated();
}

}  // namespace Stage
