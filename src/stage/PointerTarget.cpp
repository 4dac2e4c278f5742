/*
 * A target is reachable only while it is itself live and interactable and no enabled group at or
 * above its node forbids interaction.
 */
#include "stage/PointerTarget.h"

#include "stage/GroupAlpha.h"
#include "stage/Node.h"

namespace Stage {

bool PointerTarget::ReachableNow() const {
  if (!IsLive() || !Interactable()) return false;
  for (const Node* n = &GetNode(); n; n = n->Parent())
    if (auto* g = n->GetComponent<GroupAlpha>(); g && g->Enabled() && !g->Interactable()) return false;
  return true;
}

}  // namespace Stage
