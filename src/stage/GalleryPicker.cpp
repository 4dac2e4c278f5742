/*
 * Serves one picture request at a time through a picker scene laid over the others. Pick stores
 * the request in static state, asks for the scene and posts a check that it opened; Finish closes
 * the scene and posts the answer to the handler. _open refuses a second request meanwhile, and
 * _generation tells one opening from the next. The rest chooses the folder and lists its pictures.
 */
#include "stage/GalleryPicker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "stage/Engine.h"
#include "stage/GalleryPickerScript.h"
#include "stage/ScriptRegistry.h"
#include "util/base/MyLog.h"

namespace fs = std::filesystem;
using KIROCore::MyLog;

namespace Stage {

std::optional<GalleryPicker::Request> GalleryPicker::_request;
bool GalleryPicker::_open = false;
int GalleryPicker::_generation = 0;
std::optional<std::string> GalleryPicker::_folder;

namespace {

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isPictureName(const fs::path& aPath) {
  const std::string ext = lower(aPath.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs, with $HOME expanded.
std::optional<std::string> xdgPictures(const std::string& aHome) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty XDG_CONFIG_HOME counts as unset. If the file cannot be opened, the loop reads nothing
  // and the result is empty.
  const fs::path file = (config && *config ? fs::path(config) : fs::path(aHome) / ".config") / "user-dirs.dirs";
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    static const std::string KEY = "XDG_PICTURES_DIR=";
    if (line.rfind(KEY, 0) != 0) continue;
    std::string v = line.substr(KEY.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With the home folder /home/me, $HOME/Pictures becomes /home/me/Pictures; a path that is
    // still relative is passed over.
    if (v.rfind("$HOME", 0) == 0) v = aHome + v.substr(5);
    if (!v.empty() && v[0] == '/') return v;
  }
  return std::nullopt;
}

}  // namespace

bool GalleryPicker::Pick(Handler aHandler, const std::string& aTitle, const std::string& aType, long long aMaxSize) {
  Engine* engine = Engine::Current();
  if (!engine || _open) return false;
  if (!engine->GetAssets().LayoutPath(SCENE)) {
    MyLog::error(std::string("gallery picker: no layout ") + SCENE);
    return false;
  }
  // Registered before the load, which builds the layout with this registry.
  if (!engine->Scripts().Has(SCRIPT)) engine->Scripts().Register<GalleryPickerScript>(SCRIPT);
  _request = Request{std::move(aHandler), aTitle, aType, aMaxSize};
  _open = true;
  _generation++;
  engine->LoadScene(SCENE, LoadMode::OnTop);
  // Scene loads are carried out before posted work, so this looks after the load: a picker
  // that could not be built answers "nothing" instead of staying open forever.
  engine->Post([engine] {
    if (_open && !engine->Scenes().Get(SCENE)) {
      MyLog::error("gallery picker: the picker screen could not be opened");
      Finish(std::nullopt);
    }
  });
  return true;
}

bool GalleryPicker::IsOpen() { return _open; }

void GalleryPicker::SetFolder(std::optional<std::string> aFolder) { _folder = std::move(aFolder); }

// The first source present wins: SetFolder, then the engine's option, then the default. An empty
// string given to SetFolder still counts as set.
std::string GalleryPicker::Folder() {
  if (_folder) return *_folder;
  if (Engine* e = Engine::Current(); e && !e->Options().galleryDir.empty()) return e->Options().galleryDir;
  return DefaultFolder();
}

std::string GalleryPicker::DefaultFolder() {
  const char* home = std::getenv("HOME");
  const std::string h = home && *home ? home : ".";
  if (auto x = xdgPictures(h)) return *x;
  return (fs::path(h) / "Pictures").string();
}

std::vector<std::string> GalleryPicker::ListPictures(const std::string& aFolder, long long aMaxSize) {
  std::vector<std::string> out;
  std::error_code ec;
  // An error in opening or stepping ends the loop without an exception, and the pictures found so
  // far are kept.
  for (fs::directory_iterator it(aFolder, ec), end; !ec && it != end; it.increment(ec)) {
    // Separate from ec, so one unreadable entry is skipped without ending the listing.
    std::error_code fe;
    if (!it->is_regular_file(fe) || !isPictureName(it->path())) continue;
    // A negative limit means none; 0 lets only empty files through.
    if (aMaxSize >= 0) {
      const auto size = it->file_size(fe);
      if (fe || static_cast<long long>(size) > aMaxSize) continue;
    }
    out.push_back(it->path().string());
  }
  if (ec) MyLog::log("gallery folder not listed: " + aFolder + ": " + ec.message());
  // Directory order is unspecified; sorting makes the list repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// The pointer is valid only until Finish or Abandon clears the request.
GalleryPicker::Request* GalleryPicker::Current() { return _request ? &*_request : nullptr; }

void GalleryPicker::Finish(const std::optional<std::string>& aPath) {
  if (!_open) return;
  // The state is cleared before the answer is posted, so the handler may call Pick again, and a
  // second Finish does nothing.
  _open = false;
  Handler handler = _request ? std::move(_request->handler) : Handler{};
  _request.reset();
  Engine* engine = Engine::Current();
  if (!engine) return;
  if (engine->Scenes().Get(SCENE)) engine->UnloadScene(SCENE);
  // The picker is gone from every search at once and destroyed at the end of this frame;
  // the answer comes at the start of the next one.
  if (handler) engine->Post([handler, aPath] { handler(aPath); });
}

// Drops the request without an answer. The number guards against a late call: abandoning opening 3
// while 4 is open leaves 4 alone.
void GalleryPicker::Abandon(int aGeneration) {
  if (!_open || aGeneration != _generation) return;
  _open = false;
  _request.reset();
}

}  // namespace Stage
