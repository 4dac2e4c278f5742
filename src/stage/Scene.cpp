/*
 * Owns a list of root nodes. An incoming root is linked to the scene and stored before its scripts
 * are created, so a created event can already reach the scene through its node.
 */
#include "stage/Scene.h"

#include "stage/Script.h"

namespace Stage {

Scene::~Scene() { DestroyAll(); }

Node* Scene::CreateRoot(const std::string& aName) { return AdoptRoot(std::make_unique<Node>(aName)); }

Node* Scene::AdoptRoot(std::unique_ptr<Node> aNode) {
  Node* raw = aNode.get();
  raw->_parent = nullptr;
  raw->_scene = this;
  _roots.push_back(std::move(aNode));
  Script::CreateAll(*raw);
  return raw;
}

void Scene::AdoptRoots(std::vector<std::unique_ptr<Node>> aNodes) {
  std::vector<Node*> added;
  for (auto& n : aNodes) {
    n->_parent = nullptr;
    n->_scene = this;
    added.push_back(n.get());
    _roots.push_back(std::move(n));
  }
  for (Node* n : added)
    if (n->IsAlive()) Script::CreateAll(*n);
}

void Scene::Walk(const std::function<void(Node&)>& aVisit) {
  // Indexing, unlike iterators, survives a visit that adds roots, and the added ones are visited
  // too.
  for (size_t i = 0; i < _roots.size(); i++) _roots[i]->Walk(aVisit);
}

namespace {
void findActive(const Node& aNode, const std::string& aName, std::vector<Node*>& aOut) {
  // Stopping here skips the whole subtree, so checking each node's own flag is enough to find
  // nodes active in the hierarchy.
  if (!aNode.ActiveSelf() || !aNode.IsAlive()) return;
  if (aNode.Name() == aName) aOut.push_back(const_cast<Node*>(&aNode));
  for (size_t i = 0; i < aNode.ChildCount(); i++) findActive(*aNode.Child(i), aName, aOut);
}
}  // namespace

void Scene::FindAll(const std::string& aName, std::vector<Node*>& aOut) const {
  if (_unloading) return;
  for (auto& r : _roots) findActive(*r, aName, aOut);
}

void Scene::DestroyAll() {
  for (auto& r : _roots) r->DestroyTree();
  // The root nodes are released only after DestroyTree has run on every root.
  _roots.clear();
}

}  // namespace Stage
