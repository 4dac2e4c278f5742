#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Stage {

class Engine;

// The desktop's picture gallery: a picker screen over a folder of pictures (the user's
// Pictures folder unless the app names another). Pick opens the scene "GalleryScene" on top
// of the loaded ones; its script (GalleryPickerScript) lists the folder's PNG and JPEG files
// in name order as thumbnails. A tap on one, or a file dropped on the window while it is
// open, picks that file; its back button or the back key picks nothing. The picker closes
// first and then hands the path, or nothing, to the handler on the UI thread.
class GalleryPicker {
 public:
  using Handler = std::function<void(const std::optional<std::string>& aPath)>;

  static constexpr const char* SCENE = "GalleryScene";
  static constexpr const char* SCRIPT = "GalleryPickerScript";

  // What the open picker was asked for.
  struct Request {
    Handler handler;
    std::string title;
    std::string type;       // "image/*": only pictures are offered
    long long maxSize = -1; // bytes; files above it are not offered, -1 no limit
  };

  // Opens the picker on the current engine. False when there is no engine or a picker is
  // open already (the handler is not called then).
  static bool Pick(Handler aHandler, const std::string& aTitle, const std::string& aType, long long aMaxSize);
  static bool IsOpen();

  // The folder offered: the one set with SetFolder, else the engine's galleryDir option
  // (`--gallery`), else DefaultFolder().
  static void SetFolder(std::optional<std::string> aFolder);
  static std::string Folder();
  // XDG_PICTURES_DIR from the user's user-dirs.dirs, else ~/Pictures.
  static std::string DefaultFolder();
  // Full paths of the folder's PNG and JPEG files (by extension, any case), in name order;
  // empty when the folder cannot be listed.
  static std::vector<std::string> ListPictures(const std::string& aFolder, long long aMaxSize = -1);

  // The picker script's side: the request it serves, and its end.
  static Request* Current();
  // Closes the picker scene and posts the handler with aPath to the UI thread. Once only.
  static void Finish(const std::optional<std::string>& aPath);
  // Counts the requests; a picker screen serves the one that was current when it opened.
  static int Generation() { return _generation; }
  // The picker screen of request aGeneration went away without an answer (replaced by
  // another scene): forget that request, whose asker is gone too.
  static void Abandon(int aGeneration);

 private:
  static std::optional<Request> _request;
  static bool _open;
  static int _generation;
  static std::optional<std::string> _folder;
};

}  // namespace Stage
