#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/Component.h"
#include "stage/Object.h"
#include "stage/Rect.h"
#include "stage/Vec2.h"
#include "stage/Vec3.h"

namespace Stage {

class Scene;

// A named object of a scene: an active flag, a parent, ordered children (the last one is drawn
// on top), components and a rectangle. Children and components are owned by their node; a
// root node is owned by its scene.
class Node : public Object {
 public:
  explicit Node(std::string aName);
  ~Node() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string aName) { _name = std::move(aName); }

  bool ActiveSelf() const { return _active; }
  // Active, and so are all its ancestors.
  bool ActiveInHierarchy() const;
  void SetActive(bool aActive) { _active = aActive; }

  Node* Parent() const { return _parent; }
  // The scene this node belongs to (through its root), or null while it is being built.
  Scene* GetScene() const;
  Node* Root();

  // Moves the node under aParent as its last child; null makes it a root of its scene.
  // With aKeepWorld the node keeps its place on screen (position and scale are adjusted).
  void SetParent(Node* aParent, bool aKeepWorld = false);
  // Creates an empty child (last in order).
  Node* CreateChild(const std::string& aName);
  // Takes ownership of a detached node as the last child.
  Node* AdoptChild(std::unique_ptr<Node> aChild);

  size_t ChildCount() const { return _children.size(); }
  Node* Child(size_t aIndex) const { return aIndex < _children.size() ? _children[aIndex].get() : nullptr; }
  int SiblingIndex() const;
  // Moves the node to that place among its siblings (clamped); the last is drawn on top.
  void SetSiblingIndex(int aIndex);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // The first direct child with that name (active or not).
  Node* FindChild(const std::string& aName) const;
  // A slash path of direct children: "Top/Title/Text".
  Node* FindPath(const std::string& aPath) const;
  // Depth-first: a direct child of that name first, otherwise each child's own search in
  // child order; active or not.
  Node* FindDescendant(const std::string& aName) const;
  // Calls aVisit for this node and every descendant, parents before children.
  void Walk(const std::function<void(Node&)>& aVisit);

  Rect& GetRect() { return _rect; }
  const Rect& GetRect() const { return _rect; }

  // Local to world coordinates (world: canvas units, origin at the middle of the screen).
  Vec3 LocalToWorld(Vec3 aPoint) const;
  Vec3 WorldToLocal(Vec3 aWorld) const;
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 aWorld);
  Vec3 LossyScale() const;
  // The rectangle in world coordinates (min/max ordered even under negative scales).
  Area WorldArea() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... aArgs) {
    auto c = std::make_unique<T>(std::forward<Args>(aArgs)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* Attach(std::unique_ptr<Component> aComponent);
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : _children)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // Destroys the node with its children: handles read null at once, scripts get their
  // destroyed event, and the memory is freed at the end of the frame.
  void Destroy();
  // Destroyed (or being destroyed).
  bool IsDestroyed() const { return !IsAlive(); }
  // Frees the memory of destroyed nodes; the engine calls it at the end of each frame.
  static void FreeDestroyed();

 private:
  friend class Scene;
  void DestroyTree();
  std::unique_ptr<Node> DetachFromOwner();
  std::vector<std::unique_ptr<Node>>* Siblings() const;

  std::string _name;
  bool _active = true;
  Node* _parent = nullptr;
  Scene* _scene = nullptr;  // set on roots only
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  Rect _rect;
};

}  // namespace Stage
