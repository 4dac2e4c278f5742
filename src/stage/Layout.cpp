/*
 * Builds node trees from JSON layout files. Build finds and loads the file, BuildText parses it,
 * BuildJson goes through the root nodes, and BuildNode and Apply call each other down the tree. A
 * template is built first and the spec that names it is then applied on top, so many settings
 * default to the value the node already has. The helpers report bad input by throwing LayoutError;
 * BuildJson catches it, so a caller gets the whole layout or an empty list and a message.
 */
#include "stage/Layout.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "stage/Assets.h"
#include "stage/Button.h"
#include "stage/Canvas.h"
#include "stage/GroupAlpha.h"
#include "stage/Image.h"
#include "stage/ImageCodec.h"
#include "stage/Node.h"
#include "stage/PointerRelay.h"
#include "stage/ScriptRegistry.h"
#include "stage/SpriteView.h"
#include "stage/Text.h"
#include "stage/Texture.h"
#include "stage/Toggle.h"
#include "stage/VerticalScrollView.h"
#include "util/SaveUtils.h"

using nlohmann::json;

namespace Stage {

namespace {

// Each template and each level of children adds one to the depth. Depth 64 still passes and 65
// throws, which also ends a template that names itself, directly or through others.
constexpr int MAX_DEPTH = 64;  // templates within templates, children within children

// A std::exception, so the one catch in BuildJson takes it together with those of the JSON
// library.
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Vec2 vec2(const json& j, const char* aKey) {
  // The key is passed only for the message. The size is tested before the elements, so j[0] and
  // j[1] exist when they are read.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw LayoutError(std::string("\"") + aKey + "\" needs [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

Vec3 vec3(const json& j, const char* aKey, float aDefaultZ) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) throw LayoutError(std::string("\"") + aKey + "\" needs [x, y] or [x, y, z]");
  for (auto& v : j)
    if (!v.is_number()) throw LayoutError(std::string("\"") + aKey + "\" needs numbers");
  // The default z depends on the use: "pos" passes 0 and "scale" 1, so a scale of [2, 2] becomes
  // (2, 2, 1).
  return {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : aDefaultZ};
}

Color color(const json& j) {
  if (!j.is_string()) throw LayoutError("a colour is a \"#RRGGBB\" or \"#RRGGBBAA\" text");
  auto c = Color::Parse(j.get<std::string>());
  if (!c) throw LayoutError("bad colour " + j.get<std::string>());
  return *c;
}

template <class T>
T get(const json& aObj, const char* aKey, T aDefault) {
  // Only a missing key gives the default. A key with a value of the wrong type, such as "size":
  // "big" or null, is an error and fails the layout.
  if (!aObj.contains(aKey)) return aDefault;
  try {
    return aObj.at(aKey).get<T>();
  } catch (const json::exception&) {
    throw LayoutError(std::string("bad value for \"") + aKey + "\"");
  }
}

template <class T>
T* component(Node& aNode) {
  // Reuses a component that a template has already put on the node, so that a spec changes its
  // settings and does not add a second one.
  if (T* c = aNode.GetComponent<T>()) return c;
  return aNode.AddComponent<T>();
}

}  // namespace

std::vector<std::unique_ptr<Node>> Layout::Build(const std::string& aName, std::string& aError) {
  auto path = _assets.LayoutPath(aName);
  if (!path) {
    aError = "no layout file for " + aName;
    return {};
  }
  auto data = KIROCore::SaveUtils::LoadFile(*path);
  if (!data) {
    aError = "layout file not readable: " + *path;
    return {};
  }
  auto roots = BuildText(std::string(data->begin(), data->end()), aError);
  // BuildText clears aError first, so any text here comes from this call. A file with an empty
  // "nodes" list gives no roots and no error; callers tell the two cases apart by aError.
  if (!aError.empty()) aError = *path + ": " + aError;
  return roots;
}

std::vector<std::unique_ptr<Node>> Layout::BuildText(const std::string& aText, std::string& aError) {
  aError.clear();
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  const json root = json::parse(aText, nullptr, false);
  if (root.is_discarded()) {
    aError = "not valid JSON";
    return {};
  }
  return BuildJson(root, aError, 0);
}

std::vector<std::unique_ptr<Node>> Layout::BuildJson(const json& aRoot, std::string& aError, int aDepth) {
  std::vector<std::unique_ptr<Node>> roots;
  try {
    if (!aRoot.is_object() || !aRoot.contains("nodes") || !aRoot["nodes"].is_array()) throw LayoutError("needs {\"nodes\": [...]}");
    for (auto& n : aRoot["nodes"]) roots.push_back(BuildNode(n, aDepth));
  } catch (const std::exception& e) {
    aError = e.what();
    // Drops the roots built before the failing one: if the third of three is bad, the first two
    // are destroyed as well.
    roots.clear();
  }
  return roots;
}

std::unique_ptr<Node> Layout::BuildNode(const json& aSpec, int aDepth) {
  if (aDepth > MAX_DEPTH) throw LayoutError("nodes nested too deep");
  if (!aSpec.is_object()) throw LayoutError("a node is a JSON object");
  std::unique_ptr<Node> node;
  if (aSpec.contains("template")) {
    const std::string name = get<std::string>(aSpec, "template", "");
    auto path = _assets.LayoutPath(name);
    if (!path) throw LayoutError("no template " + name);
    auto data = KIROCore::SaveUtils::LoadFile(*path);
    if (!data) throw LayoutError("template not readable: " + name);
    const json t = json::parse(data->begin(), data->end(), nullptr, false);
    // The spec that names the template becomes a single node, so the template must have a single
    // root.
    if (t.is_discarded() || !t.is_object() || !t.contains("nodes") || !t["nodes"].is_array() || t["nodes"].size() != 1)
      throw LayoutError("template " + name + " needs exactly one root node");
    // The template's root is built in full, with its own children and scripts, and may itself name
    // a template.
    node = BuildNode(t["nodes"][0], aDepth + 1);
  } else {
    node = std::make_unique<Node>(get<std::string>(aSpec, "name", "Node"));
  }
  // On a template, keys such as "size" or "pivot" replace what it set, while "children" and
  // "scripts" add to those it already has.
  Apply(*node, aSpec, aDepth);
  return node;
}

void Layout::Apply(Node& aNode, const json& s, int aDepth) {
  // Without a name of its own, a spec keeps the one from its template.
  if (s.contains("name")) aNode.SetName(get<std::string>(s, "name", aNode.Name()));
  aNode.SetActive(get<bool>(s, "active", aNode.ActiveSelf()));
  Rect& r = aNode.GetRect();
  // Comes before the other rectangle keys so that they can adjust it: "stretch": true with "size":
  // [-40, 0] fills the parent's width less 40.
  if (get<bool>(s, "stretch", false)) {
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
  }
  if (s.contains("anchorMin")) r.SetAnchorMin(vec2(s["anchorMin"], "anchorMin"));
  if (s.contains("anchorMax")) r.SetAnchorMax(vec2(s["anchorMax"], "anchorMax"));
  // One point for both corners. It is read after "anchorMin" and "anchorMax" and so wins over
  // them.
  if (s.contains("anchors")) {
    const Vec2 a = vec2(s["anchors"], "anchors");
    r.SetAnchors(a, a);
  }
  if (s.contains("pivot")) r.SetPivot(vec2(s["pivot"], "pivot"));
  if (s.contains("size")) r.SetSizeDelta(vec2(s["size"], "size"));
  if (s.contains("pos")) {
    const Vec3 p = vec3(s["pos"], "pos", 0);
    // A third number in "pos" is accepted but not used.
    r.SetAnchoredPosition(p.XY());
  }
  if (s.contains("scale")) r.SetLocalScale(vec3(s["scale"], "scale", 1));

  // The key alone adds the component, whatever its value; only an object with "reference" sets the
  // size. "button", "toggle", "group" and "scroll" likewise take their settings from an object
  // only.
  if (s.contains("canvas")) {
    auto* c = component<Canvas>(aNode);
    const json& cs = s["canvas"];
    if (cs.is_object() && cs.contains("reference")) c->SetReferenceSize(vec2(cs["reference"], "reference"));
  }
  if (s.contains("image")) {
    const json& is = s["image"];
    if (!is.is_object()) throw LayoutError("\"image\" is an object");
    auto* img = component<Image>(aNode);
    if (is.contains("color")) img->SetColor(color(is["color"]));
    img->SetCornerRadius(get<float>(is, "radius", img->CornerRadius()));
    img->SetPreserveAspect(get<bool>(is, "preserveAspect", img->PreserveAspect()));
    img->SetRaycastTarget(get<bool>(is, "raycast", img->RaycastTarget()));
    if (is.contains("texture")) {
      const std::string tex = get<std::string>(is, "texture", "");
      img->SetTexture(_assets.Picture(tex));
    }
    if (is.contains("outline")) {
      const json& o = is["outline"];
      if (!o.is_object()) throw LayoutError("\"outline\" is an object");
      // An outline is replaced as a whole: a colour or width left out becomes white or 4, not the
      // value a template had set.
      img->SetOutline(o.contains("color") ? color(o["color"]) : Color::White(), get<float>(o, "width", 4));
    }
  }
  if (s.contains("text")) {
    const json& ts = s["text"];
    if (!ts.is_object()) throw LayoutError("\"text\" is an object");
    auto* t = component<Text>(aNode);
    t->SetText(get<std::string>(ts, "text", t->GetText()));
    t->SetFontSize(get<float>(ts, "size", t->FontSize()));
    if (ts.contains("color")) t->SetColor(color(ts["color"]));
    t->SetBold(get<bool>(ts, "bold", t->Bold()));
    t->SetWrap(get<bool>(ts, "wrap", t->Wrap()));
    t->SetLineSpacing(get<float>(ts, "lineSpacing", t->LineSpacing()));
    t->SetRaycastTarget(get<bool>(ts, "raycast", t->RaycastTarget()));
    // A missing key keeps the present alignment, and a word other than the three fails the layout.
    if (ts.contains("align")) {
      const std::string a = get<std::string>(ts, "align", "left");
      if (a == "left") t->SetAlign(TextAlign::Left);
      else if (a == "center") t->SetAlign(TextAlign::Center);
      else if (a == "right") t->SetAlign(TextAlign::Right);
      else throw LayoutError("bad text align " + a);
    }
    if (ts.contains("valign")) {
      const std::string a = get<std::string>(ts, "valign", "middle");
      if (a == "top") t->SetVAlign(TextVAlign::Top);
      else if (a == "middle") t->SetVAlign(TextVAlign::Middle);
      else if (a == "bottom") t->SetVAlign(TextVAlign::Bottom);
      else throw LayoutError("bad text valign " + a);
    }
  }
  if (s.contains("button")) {
    auto* b = component<Button>(aNode);
    if (s["button"].is_object()) b->SetInteractable(get<bool>(s["button"], "interactable", b->Interactable()));
  }
  if (s.contains("toggle")) {
    auto* t = component<Toggle>(aNode);
    if (s["toggle"].is_object()) t->SetIsOnWithoutNotify(get<bool>(s["toggle"], "on", t->IsOn()));
  }
  if (s.contains("pointer")) component<PointerRelay>(aNode);
  if (s.contains("group")) {
    const json& gs = s["group"];
    auto* g = component<GroupAlpha>(aNode);
    if (gs.is_object()) {
      // SetAlpha clamps to the range 0 to 1, so 1.5 in a file becomes 1.
      g->SetAlpha(get<float>(gs, "alpha", g->Alpha()));
      g->SetInteractable(get<bool>(gs, "interactable", g->Interactable()));
      g->SetBlocksPointers(get<bool>(gs, "blocks", g->BlocksPointers()));
    }
  }
  if (s.contains("sprite")) {
    const json& ss = s["sprite"];
    if (!ss.is_object()) throw LayoutError("\"sprite\" is an object");
    auto* sv = component<SpriteView>(aNode);
    if (ss.contains("pivot")) sv->SetPivot(vec2(ss["pivot"], "pivot"));
    sv->SetPixelsPerUnit(get<float>(ss, "ppu", sv->PixelsPerUnit()));
    if (ss.contains("texture")) sv->SetTexture(_assets.Picture(get<std::string>(ss, "texture", "")));
  }
  if (s.contains("children")) {
    if (!s["children"].is_array()) throw LayoutError("\"children\" is a list");
    // Children are built completely before they are adopted, and follow any that came with the
    // template.
    for (auto& c : s["children"]) aNode.AdoptChild(BuildNode(c, aDepth + 1));
  }
  // After the children, so that a scroll view finds its content.
  if (s.contains("scroll")) {
    auto* sv = component<VerticalScrollView>(aNode);
    if (s["scroll"].is_object() && s["scroll"].contains("content")) {
      const std::string content = get<std::string>(s["scroll"], "content", "");
      // Searches below this node, so the content may come from this spec's children or from the
      // template's. A name that is not found fails the whole layout.
      Node* c = aNode.FindDescendant(content);
      if (!c) throw LayoutError("scroll content " + content + " not found");
      sv->SetContent(c);
    }
  }
  // Scripts come last, when the node's components and children are in place.
  if (s.contains("scripts")) {
    if (!s["scripts"].is_array()) throw LayoutError("\"scripts\" is a list");
    for (auto& sc : s["scripts"]) {
      if (!sc.is_object()) throw LayoutError("a script entry is an object");
      const std::string type = get<std::string>(sc, "type", "");
      auto script = _scripts.Create(type);
      if (!script) throw LayoutError("unknown script type \"" + type + "\"");
      // Configured before it is attached; without "params" it gets an empty object.
      script->Configure(sc.contains("params") ? sc["params"] : json::object());
      // The node owns the script from here on.
      aNode.Attach(std::move(script));
    }
  }
}

}  // namespace Stage
