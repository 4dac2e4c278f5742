#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/base/Bytes.h"

namespace Stage {

class Texture;

// The packaged files: scene layouts (scenes/NAME.json), templates ("Prefabs/NAME" is
// prefabs/NAME.json), pictures and resources (resources/NAME), looked up in a list of asset
// folders, first match wins (tests put their own folder before the app's).
class Assets {
 public:
  explicit Assets(std::vector<std::string> aRoots = DefaultRoots());

  // The app's asset folder: "assets" beside the executable or one level up, else the source
  // tree's (set at build time).
  static std::string DefaultRoot();
  // DefaultRoot, then the "assets" folder beside the executable when it is another one: the
  // build puts what it makes there (the packaged default game).
  static std::vector<std::string> DefaultRoots();

  const std::vector<std::string>& Roots() const { return _roots; }
  void AddRootFirst(const std::string& aRoot) { _roots.insert(_roots.begin(), aRoot); }
  // Full path of a packaged file, or nothing.
  std::optional<std::string> Find(const std::string& aRelative) const;
  // The layout file of a scene name or a template name ("Prefabs/DialogView").
  std::optional<std::string> LayoutPath(const std::string& aName) const;

  // A packaged picture by relative path (PNG, JPEG or SVG), cached; null when missing.
  std::shared_ptr<Texture> Picture(const std::string& aRelative);
  // A packaged resource by name: resources/NAME, or resources/NAME.* when the name has no
  // extension. Nothing when there is none.
  std::optional<std::string> ResourcePath(const std::string& aName) const;
  std::optional<KIROCore::Bytes> ResourceBytes(const std::string& aName) const;
  // A resource decoded as a picture (a new texture each time: callers may change it).
  std::shared_ptr<Texture> ResourcePicture(const std::string& aName) const;

 private:
  std::vector<std::string> _roots;
  std::map<std::string, std::shared_ptr<Texture>> _pictures;
};

}  // namespace Stage
