#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Stage {

class Assets;
class Node;
class ScriptRegistry;

// Scene and template files: JSON with a list of root nodes,
//   {"nodes": [NODE, ...]}
// where each NODE is an object with any of
//   "name", "active", "anchorMin", "anchorMax", "pivot", "pos" ([x, y] or [x, y, z]),
//   "size", "scale", "stretch" (true: anchors (0,0)-(1,1), size delta 0: cover the parent),
//   components "canvas", "image", "text", "button", "toggle", "pointer", "group", "scroll",
//   "sprite", "scripts" ([{"type": NAME, "params": {...}}]), "children" ([NODE, ...]) and
//   "template" (a template name whose single root is built here, this entry's keys laid over it).
// Building makes detached nodes; their scripts are created when the nodes enter a scene.
class Layout {
 public:
  Layout(Assets& aAssets, const ScriptRegistry& aScripts) : _assets(aAssets), _scripts(aScripts) {}

  // Builds the roots of the named scene or template ("Prefabs/NAME"). Empty, with aError
  // set, when the file is missing or damaged, or names an unknown script or template.
  std::vector<std::unique_ptr<Node>> Build(const std::string& aName, std::string& aError);
  // Builds from JSON text (tests and generated layouts).
  std::vector<std::unique_ptr<Node>> BuildText(const std::string& aText, std::string& aError);

 private:
  std::vector<std::unique_ptr<Node>> BuildJson(const nlohmann::json& aRoot, std::string& aError, int aDepth);
  std::unique_ptr<Node> BuildNode(const nlohmann::json& aNode, int aDepth);
  void Apply(Node& aNode, const nlohmann::json& aSpec, int aDepth);

  Assets& _assets;
  const ScriptRegistry& _scripts;
};

}  // namespace Stage
