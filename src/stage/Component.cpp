/*
 * Answers whether a component takes part in the scene; one without a node counts as not live.
 */
#include "stage/Component.h"

#include "stage/Node.h"

namespace Stage {

bool Component::IsLive() const { return _enabled && _node && _node->ActiveInHierarchy(); }

}  // namespace Stage
