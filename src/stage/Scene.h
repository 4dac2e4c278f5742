#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/Node.h"
#include "stage/Object.h"

namespace Stage {

// A loaded layout: a name and its root nodes, in order. Scenes loaded later are drawn on top.
class Scene : public Object {
 public:
  explicit Scene(std::string aName) : _name(std::move(aName)) {}
  ~Scene() override;

  const std::string& Name() const { return _name; }
  // Asked to unload: its objects are skipped by every search and get no events, and it is
  // destroyed at the end of the frame.
  bool IsUnloading() const { return _unloading; }
  void MarkUnloading() { _unloading = true; }

  size_t RootCount() const { return _roots.size(); }
  Node* Root(size_t aIndex) const { return aIndex < _roots.size() ? _roots[aIndex].get() : nullptr; }
  Node* CreateRoot(const std::string& aName);
  // Takes a detached node (for example a built template) as the last root; its scripts get
  // their created event.
  Node* AdoptRoot(std::unique_ptr<Node> aNode);
  // Takes several roots at once; scripts are created after all of them are in place.
  void AdoptRoots(std::vector<std::unique_ptr<Node>> aNodes);

  // Every node, roots in order, parents before children.
  void Walk(const std::function<void(Node&)>& aVisit);
  // Active (in hierarchy) nodes of that name, in walk order.
  void FindAll(const std::string& aName, std::vector<Node*>& aOut) const;

  // Destroys every node: scripts get their destroyed event, handles read null.
  void DestroyAll();

 private:
  friend class Node;
  std::string _name;
  bool _unloading = false;
  std::vector<std::unique_ptr<Node>> _roots;
};

}  // namespace Stage
