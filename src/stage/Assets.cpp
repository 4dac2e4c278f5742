/*
 * Finds packaged files by trying each root folder in order, and loads pictures and resources from
 * what it finds. Find is the base of every lookup: LayoutPath, Picture and ResourcePath turn a
 * name into a relative path and pass it on. Picture keeps its results by path, while
 * ResourcePicture decodes anew from the bytes ResourceBytes loads.
 */
#include "stage/Assets.h"

#include <unistd.h>

#include <filesystem>

#include "stage/ImageCodec.h"
#include "stage/Texture.h"
#include "util/base/MyLog.h"
#include "util/SaveUtils.h"

namespace fs = std::filesystem;

namespace Stage {

Assets::Assets(std::vector<std::string> aRoots) : _roots(std::move(aRoots)) {}

std::string Assets::DefaultRoot() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // A folder counts only if it holds "scenes"; one without it is passed over for the next
    // candidate.
    for (const fs::path& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
      if (fs::is_directory(candidate / "scenes", ec)) return candidate.string();
  }
#ifdef PELINOR_ASSET_DIR
  return PELINOR_ASSET_DIR;
#else
  return "assets";
#endif
}

std::vector<std::string> Assets::DefaultRoots() {
  std::vector<std::string> roots{DefaultRoot()};
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return roots;
  const fs::path built = exe.parent_path() / "assets";
  // Compares the folders themselves, not their spelling, so another path to the same folder is not
  // added twice. No "scenes" is required here.
  if (fs::is_directory(built, ec) && !fs::equivalent(built, roots[0], ec)) roots.push_back(built.string());
  return roots;
}

std::optional<std::string> Assets::Find(const std::string& aRelative) const {
  // Refuses ".." anywhere in the text, so even a name like "a..b" finds nothing.
  if (aRelative.empty() || aRelative.find("..") != std::string::npos) return std::nullopt;
  std::error_code ec;
  for (const auto& root : _roots) {
    const fs::path p = fs::path(root) / aRelative;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

std::optional<std::string> Assets::LayoutPath(const std::string& aName) const {
  static const std::string PREFIX = "Prefabs/";
  if (aName.rfind(PREFIX, 0) == 0) return Find("prefabs/" + aName.substr(PREFIX.size()) + ".json");
  return Find("scenes/" + aName + ".json");
}

std::shared_ptr<Texture> Assets::Picture(const std::string& aRelative) {
  if (auto it = _pictures.find(aRelative); it != _pictures.end()) return it->second;
  std::shared_ptr<Texture> tex;
  if (auto path = Find(aRelative)) tex = ImageCodec::DecodeFile(*path);
  else KIROCore::MyLog::error("picture missing: " + aRelative);
  // A null result is stored too, so a missing picture is searched for and logged once, and a root
  // added later does not change it.
  _pictures[aRelative] = tex;
  return tex;
}

std::optional<std::string> Assets::ResourcePath(const std::string& aName) const {
  if (aName.empty() || aName.find('/') != std::string::npos || aName.find("..") != std::string::npos) return std::nullopt;
  // An exact name in any root wins over an extensionless match in an earlier root.
  if (auto exact = Find("resources/" + aName)) return exact;
  std::error_code ec;
  for (const auto& root : _roots) {
    const fs::path dir = fs::path(root) / "resources";
    // A missing folder sets ec and ends the loop, moving on to the next root. stem drops only the
    // last extension: "a.b.json" matches "a.b". Among several matches the directory order decides.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && it->path().stem() == aName) return it->path().string();
  }
  return std::nullopt;
}

std::optional<KIROCore::Bytes> Assets::ResourceBytes(const std::string& aName) const {
  auto path = ResourcePath(aName);
  if (!path) return std::nullopt;
  return KIROCore::SaveUtils::LoadFile(*path);
}

std::shared_ptr<Texture> Assets::ResourcePicture(const std::string& aName) const {
  auto data = ResourceBytes(aName);
  if (!data) return nullptr;
  return ImageCodec::Decode(data->data(), data->size());
}

}  // namespace Stage
