#pragma once
#include <memory>
#include <string>
#include <vector>

#include "stage/Handle.h"
#include "stage/Node.h"
#include "stage/Script.h"
#include "util/TaskGroup.h"

namespace Stage {

// The picker screen of GalleryPicker: a top bar with the back button and the title, the
// folder's pictures as a grid of thumbnails (items "GalleryItem" + index, in name order) in a
// vertical scroll view. Thumbnails are decoded at most THUMBNAIL_SIDE pixels on a side by a
// background task, so a folder of big photos neither stalls the screen nor fills memory.
class GalleryPickerScript : public Script {
 public:
  static constexpr int COLUMNS = 3;
  static constexpr float GAP = 24;          // canvas units between items
  static constexpr float CAPTION = 64;      // height of the file name under a thumbnail
  static constexpr int THUMBNAIL_SIDE = 256;
  // Pictures larger than this get no thumbnail (they can still be picked).
  static constexpr long long MAX_THUMBNAIL_FILE = 64ll << 20;

  ~GalleryPickerScript() override;

  void OnCreated() override;
  void OnDestroyed() override;
  void OnKey(const KeyEvent& aEvent) override;

  // The listed pictures, in item order.
  const std::vector<std::string>& Files() const { return _files; }

 private:
  struct Shared;
  void BuildItems(Node& aContent);
  void StartThumbnails();

  std::vector<std::string> _files;
  std::shared_ptr<Shared> _shared;
  int _dropHandler = 0;
  int _generation = 0;  // of the request this screen serves
  KIROCore::TaskGroup _tasks;
};

}  // namespace Stage
