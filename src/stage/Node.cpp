/*
 * Keeps a tree of nodes in which each node sits in one owning list, its parent's children or its
 * scene's roots, while the parent and scene pointers only point back. Moves between owners take
 * the node out of its list first, then hand it to the new one, and scripts are created once it
 * reaches a scene. Coordinates are found by recursing through the parents with scale and offset
 * only. Destruction has two steps: the subtree is marked dead at once, then its memory waits in a
 * shared list for FreeDestroyed.
 */
#include "stage/Node.h"

#include <algorithm>

#include "stage/Scene.h"
#include "stage/Script.h"

namespace Stage {

Node::Node(std::string aName) : _name(std::move(aName)), _rect(*this) {}

Node::~Node() {
  // Children first, then components: a component may still look at its node's children.
  _children.clear();
  _components.clear();
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->_parent)
    if (!n->_active) return false;
  return true;
}

// Only the root holds the scene pointer, so moving a whole subtree needs no update below its top
// node.
Scene* Node::GetScene() const {
  const Node* n = this;
  while (n->_parent) n = n->_parent;
  return n->_scene;
}

Node* Node::Root() {
  Node* n = this;
  while (n->_parent) n = n->_parent;
  return n;
}

// Null means that no list owns the node yet: whoever is building it still holds it.
std::vector<std::unique_ptr<Node>>* Node::Siblings() const {
  if (_parent) return &_parent->_children;
  if (_scene) return &_scene->_roots;
  return nullptr;
}

// Passes ownership to the caller and clears both back pointers; dropping the result would free the
// whole subtree.
std::unique_ptr<Node> Node::DetachFromOwner() {
  auto* list = Siblings();
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == this; });
  if (it == list->end()) return nullptr;
  std::unique_ptr<Node> self = std::move(*it);
  list->erase(it);
  _parent = nullptr;
  _scene = nullptr;
  return self;
}

void Node::SetParent(Node* aParent, bool aKeepWorld) {
  if (aParent == _parent && (aParent || _scene)) {
    if (aParent) SetAsLastSibling();
    return;
  }
  // The walk starts at aParent itself, so making a node its own parent is refused too.
  for (Node* p = aParent; p; p = p->_parent)
    if (p == this) return;  // a node cannot become its own descendant
  Scene* scene = GetScene();
  if (!aParent && !scene) return;  // a node being built has nowhere else to live
  // Place and scale must be read before detaching, which clears the parent they are computed from.
  const Vec3 world = WorldPosition();
  const Vec3 scale = LossyScale();
  std::unique_ptr<Node> self = DetachFromOwner();
  if (!self) return;  // a node being built is placed by its builder
  if (aParent) {
    aParent->_children.push_back(std::move(self));
    _parent = aParent;
  } else if (scene) {
    scene->_roots.push_back(std::move(self));
    _scene = scene;
  }
  if (aKeepWorld) {
    const Vec3 ps = aParent ? aParent->LossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent of scale 4 gives local scale 0.5; a zero parent axis can't be
    // divided by, so the world value is used as it is.
    _rect.SetLocalScale({ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y, ps.z ? scale.z / ps.z : scale.z});
    SetWorldPosition(world);
  }
  // A move within the same scene must not create the scripts a second time.
  if (GetScene() && GetScene() != scene) Script::CreateAll(*this);
}

Node* Node::CreateChild(const std::string& aName) { return AdoptChild(std::make_unique<Node>(aName)); }

Node* Node::AdoptChild(std::unique_ptr<Node> aChild) {
  Node* raw = aChild.get();
  raw->_parent = this;
  raw->_scene = nullptr;
  _children.push_back(std::move(aChild));
  if (GetScene()) Script::CreateAll(*raw);
  return raw;
}

int Node::SiblingIndex() const {
  auto* list = Siblings();
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); i++)
    if ((*list)[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int aIndex) {
  auto* list = Siblings();
  if (!list || list->empty()) return;
  const int from = SiblingIndex();
  const int to = std::clamp(aIndex, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  std::unique_ptr<Node> self = std::move((*list)[from]);
  list->erase(list->begin() + from);
  // aIndex is the final place, so no correction is needed after the erase: moving A to 2 in [A, B,
  // C, D] leaves [B, C, D], then [B, C, A, D].
  list->insert(list->begin() + to, std::move(self));
}

void Node::SetAsLastSibling() {
  if (auto* list = Siblings()) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

Node* Node::FindChild(const std::string& aName) const {
  for (auto& c : _children)
    if (c->_name == aName && c->IsAlive()) return c.get();
  return nullptr;
}

Node* Node::FindPath(const std::string& aPath) const {
  const Node* n = this;
  size_t start = 0;
  // With <= a trailing slash still yields one last empty part: "Top/" looks for a child of Top
  // whose name is empty.
  while (n && start <= aPath.size()) {
    const size_t slash = aPath.find('/', start);
    const std::string part = aPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    n = n->FindChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(n);
}

Node* Node::FindDescendant(const std::string& aName) const {
  if (Node* direct = FindChild(aName)) return direct;
  for (auto& c : _children)
    if (Node* found = c->FindDescendant(aName)) return found;
  return nullptr;
}

void Node::Walk(const std::function<void(Node&)>& aVisit) {
  aVisit(*this);
  // Indexing rather than iterators lets aVisit append children; they are visited as well.
  for (size_t i = 0; i < _children.size(); i++) _children[i]->Walk(aVisit);
}

Vec3 Node::LocalToWorld(Vec3 aPoint) const {
  const Vec3 s = _rect.LocalScale();
  const Vec3 lp = _rect.LocalPosition();
  // With position 10 and scale 2, local 3 becomes 16 in the parent, which then applies its own.
  const Vec3 inParent{lp.x + s.x * aPoint.x, lp.y + s.y * aPoint.y, lp.z + s.z * aPoint.z};
  return _parent ? _parent->LocalToWorld(inParent) : inParent;
}

Vec3 Node::WorldToLocal(Vec3 aWorld) const {
  const Vec3 inParent = _parent ? _parent->WorldToLocal(aWorld) : aWorld;
  const Vec3 s = _rect.LocalScale();
  const Vec3 lp = _rect.LocalPosition();
  // An axis scaled to zero has no inverse; it yields 0 instead of infinity.
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(inParent.x - lp.x, s.x), div(inParent.y - lp.y, s.y), div(inParent.z - lp.z, s.z)};
}

Vec3 Node::WorldPosition() const {
  const Vec3 lp = _rect.LocalPosition();
  // The position is already in the parent's coordinates, so the node's own scale plays no part.
  return _parent ? _parent->LocalToWorld(lp) : lp;
}

void Node::SetWorldPosition(Vec3 aWorld) {
  _rect.SetLocalPosition(_parent ? _parent->WorldToLocal(aWorld) : aWorld);
}

Vec3 Node::LossyScale() const {
  Vec3 s = _rect.LocalScale();
  for (const Node* p = _parent; p; p = p->_parent) {
    const Vec3 ps = p->_rect.LocalScale();
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

Area Node::WorldArea() const {
  const Area local = _rect.LocalArea();
  const Vec3 a = LocalToWorld({local.min.x, local.min.y, 0});
  const Vec3 b = LocalToWorld({local.max.x, local.max.y, 0});
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

Component* Node::Attach(std::unique_ptr<Component> aComponent) {
  Component* raw = aComponent.get();
  raw->_node = this;
  _components.push_back(std::move(aComponent));
  // Outside a scene the script waits; SetParent or AdoptChild runs Script::CreateAll later.
  if (auto* script = dynamic_cast<Script*>(raw); script && GetScene()) script->RunCreated();
  return raw;
}

namespace {
std::vector<std::unique_ptr<Node>>& Graveyard() {
  static std::vector<std::unique_ptr<Node>> g;
  return g;
}
}  // namespace

void Node::DestroyTree() {
  if (!IsAlive()) return;
  // Scripts hear of it before anything here is marked dead, so handles to this node still work in
  // their handlers.
  for (auto& c : _components)
    if (auto* s = dynamic_cast<Script*>(c.get())) s->RunDestroyed();
  MarkDead();
  for (auto& c : _components) c->MarkDead();
  for (size_t i = 0; i < _children.size(); i++) _children[i]->DestroyTree();
}

void Node::Destroy() {
  if (!IsAlive()) return;
  DestroyTree();
  // Only the top node is detached; its descendants stay attached and are freed with it.
  if (auto self = DetachFromOwner()) Graveyard().push_back(std::move(self));
}

void Node::FreeDestroyed() {
  // Freeing may destroy more (components owning nodes), so take the list first.
  auto dead = std::move(Graveyard());
  Graveyard().clear();
  dead.clear();
}

}  // namespace Stage
