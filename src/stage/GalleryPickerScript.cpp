/*
 * Fills the picker scene and turns what the user does there into a call of GalleryPicker::Finish.
 * OnCreated lists the folder, BuildItems lays out one grid item per file, and StartThumbnails
 * decodes the files on a background task that posts each picture back to the UI thread. Task and
 * screen share one Shared block, in which a file and its thumbnail have the same index.
 * OnDestroyed cancels and joins the task; results still queued by then see the flag and do
 * nothing.
 */
#include "stage/GalleryPickerScript.h"

#include <atomic>
#include <filesystem>
#include <optional>

#include "stage/Button.h"
#include "stage/Engine.h"
#include "stage/GalleryPicker.h"
#include "stage/Image.h"
#include "stage/Text.h"
#include "stage/Texture.h"
#include "stage/VerticalScrollView.h"
#include "util/ImageCodec.h"
#include "util/SaveUtils.h"

namespace fs = std::filesystem;

namespace Stage {

namespace {

constexpr Color SURFACE{0x1E / 255.0f, 0x22 / 255.0f, 0x28 / 255.0f, 1};
constexpr Color TEXT_MUTED{0x9A / 255.0f, 0xA1 / 255.0f, 0xAC / 255.0f, 1};
constexpr size_t CAPTION_CHARS = 16;
constexpr size_t FOLDER_CHARS = 48;

// Where each character of a UTF-8 text starts.
std::vector<size_t> characterStarts(const std::string& aText) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so a byte of any other form starts a
  // character. "aéb" is the bytes 61 C3 A9 62 and gives 0, 1, 3.
  std::vector<size_t> starts;
  for (size_t i = 0; i < aText.size(); i++)
    if ((static_cast<unsigned char>(aText[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

// At most aMax characters (not bytes) of a UTF-8 name, the middle left out.
std::string shortName(const std::string& aName, size_t aMax) {
  const auto starts = characterStarts(aName);
  if (starts.size() <= aMax) return aName;
  // The ellipsis takes one of the aMax places. For 16 that leaves head 7 and tail 8, and 7 + 1 + 8
  // is 16 again. aMax has to be at least 2, so that the tail is not empty.
  const size_t head = (aMax - 1) / 2, tail = aMax - 1 - head;
  return aName.substr(0, starts[head]) + "\u2026" + aName.substr(starts[starts.size() - tail]);
}

// The last aMax characters of a UTF-8 path, with an ellipsis when some were left out.
std::string tailOfPath(const std::string& aPath, size_t aMax) {
  const auto starts = characterStarts(aPath);
  if (starts.size() <= aMax) return aPath;
  // With aMax 48 the last 47 characters follow the ellipsis.
  return "\u2026" + aPath.substr(starts[starts.size() - (aMax - 1)]);
}

}  // namespace

// What the thumbnail task shares with the screen: the task only reads the file list and the
// cancel flag; the images it finds are handed to the UI thread, which alone touches nodes.
struct GalleryPickerScript::Shared {
  // Atomic because the UI thread sets it while the task reads it.
  std::atomic<bool> cancelled{false};
  // Filled before the task starts and not changed afterwards, so the task reads it without a lock.
  std::vector<std::string> files;
  std::vector<Handle<Image>> thumbs;  // UI thread only
};

GalleryPickerScript::~GalleryPickerScript() {
  // Lets the task stop before its next file even if OnDestroyed did not run.
  if (_shared) _shared->cancelled = true;
}

void GalleryPickerScript::OnCreated() {
  GalleryPicker::Request* request = GalleryPicker::Current();
  _generation = GalleryPicker::Generation();
  Node& root = GetNode();
  if (Node* title = root.FindDescendant("GalleryTitle"))
    if (auto* t = title->GetComponent<Text>(); t && request && !request->title.empty()) t->SetText(request->title);
  const std::string folder = GalleryPicker::Folder();
  if (Node* f = root.FindDescendant("GalleryFolder"))
    if (auto* t = f->GetComponent<Text>()) t->SetText(tailOfPath(folder, FOLDER_CHARS));
  if (Node* back = root.FindDescendant("GalleryBackButton"))
    if (auto* b = back->GetComponent<Button>()) b->AddListener([] { GalleryPicker::Finish(std::nullopt); });

  _files = GalleryPicker::ListPictures(folder, request ? request->maxSize : -1);
  if (Node* empty = root.FindDescendant("GalleryEmpty")) empty->SetActive(_files.empty());
  if (Node* content = root.FindDescendant("GalleryContent")) BuildItems(*content);
  // Comes after BuildItems, which makes _shared. In a scene without "GalleryContent" it stays null
  // and no task is started.
  StartThumbnails();

  if (Engine* e = Engine::Current())
    _dropHandler = e->AddFileDropHandler([](const std::string& aPath) { GalleryPicker::Finish(aPath); });
}

void GalleryPickerScript::BuildItems(Node& aContent) {
  const float width = aContent.GetRect().Width();
  // Three columns have two gaps between them: a width of 1008 gives (1008 - 48) / 3 = 320, and a
  // row height of 320 + 64 + 24 = 408.
  const float side = (width - GAP * (COLUMNS - 1)) / COLUMNS;
  const float rowHeight = side + CAPTION + GAP;
  // Rounds up, so 7 files need (7 + 2) / 3 = 3 rows and no files need 0.
  const int rows = (static_cast<int>(_files.size()) + COLUMNS - 1) / COLUMNS;
  aContent.GetRect().SetSizeDelta({0, rows * rowHeight});

  _shared = std::make_shared<Shared>();
  _shared->files = _files;
  for (size_t i = 0; i < _files.size(); i++) {
    const int col = static_cast<int>(i) % COLUMNS, row = static_cast<int>(i) / COLUMNS;
    Node* item = aContent.CreateChild("GalleryItem" + std::to_string(i));
    Rect& r = item->GetRect();
    // Anchor and pivot sit at the content's top left corner, so lower rows have a more negative y.
    // With a side of 320, item 4 is in column 1 of row 1, at (344, -408).
    r.SetAnchors({0, 1}, {0, 1});
    r.SetPivot({0, 1});
    r.SetSizeDelta({side, side + CAPTION});
    r.SetAnchoredPosition({col * (side + GAP), -row * rowHeight});
    auto* face = item->AddComponent<Image>();
    face->SetColor(SURFACE);
    face->SetCornerRadius(16);
    const std::string path = _files[i];
    // The listener keeps its own copy of the path and does not depend on _files.
    item->AddComponent<Button>()->AddListener([path] { GalleryPicker::Finish(path); });

    Node* thumb = item->CreateChild("Thumb");
    Rect& tr = thumb->GetRect();
    // Stretched over the item's width less 16 and set 8 below its top, which leaves a margin of 8
    // around the picture.
    tr.SetAnchors({0, 1}, {1, 1});
    tr.SetPivot({0.5f, 1});
    tr.SetSizeDelta({-16, side - 16});
    tr.SetAnchoredPosition({0, -8});
    auto* picture = thumb->AddComponent<Image>();
    picture->SetColor(Color::Clear());  // until its thumbnail arrives
    picture->SetPreserveAspect(true);
    picture->SetCornerRadius(12);
    // The press is left to the item's face, which lies on the node with the button.
    picture->SetRaycastTarget(false);
    // Added once per file in file order, so thumbs[i] belongs to files[i].
    _shared->thumbs.emplace_back(picture);

    Node* caption = item->CreateChild("Name");
    Rect& cr = caption->GetRect();
    cr.SetAnchors({0, 0}, {1, 0});
    cr.SetPivot({0.5f, 0});
    cr.SetSizeDelta({-16, CAPTION});
    auto* text = caption->AddComponent<Text>();
    text->SetText(shortName(fs::path(path).filename().string(), CAPTION_CHARS));
    text->SetFontSize(34);
    text->SetColor(TEXT_MUTED);
    text->SetAlign(TextAlign::Center);
    text->SetWrap(false);
  }
}

void GalleryPickerScript::StartThumbnails() {
  Engine* engine = Engine::Current();
  if (!engine || !_shared || _shared->files.empty()) return;
  // The task and its posted closures hold their own reference, so the block outlives the screen if
  // one of them runs late. The engine is a plain pointer and has to outlive the task.
  std::shared_ptr<Shared> shared = _shared;
  _tasks.Run([engine, shared] {
    for (size_t i = 0; i < shared->files.size() && !shared->cancelled; i++) {
      std::error_code ec;
      const auto size = fs::file_size(shared->files[i], ec);
      // Checked before loading, so an oversized file is not read into memory. A file that has gone
      // missing is skipped too; its item stays, without a picture.
      if (ec || static_cast<long long>(size) > MAX_THUMBNAIL_FILE) continue;
      auto data = KIROCore::SaveUtils::LoadFile(shared->files[i]);
      if (!data) continue;
      auto picture = KIROCore::ImageCodec::Decode(*data, THUMBNAIL_SIDE);
      if (!picture || shared->cancelled) continue;
      // Shared, so that copying the posted closure does not copy the pixels.
      auto image = std::make_shared<KIROCore::ImageCodec::Image>(std::move(*picture));
      engine->Post([shared, i, image] {
        // The screen may have closed between the post and this call.
        if (shared->cancelled) return;
        Image* target = shared->thumbs[i].Get();
        if (!target) return;
        auto tex = Texture::FromPixels(image->width, image->height, PixelLayout::RGBA, image->rgba.data());
        target->SetTexture(std::move(tex));
        // White leaves the picture's own colours as they are; until now the tint was transparent.
        target->SetColor(Color::White());
      });
    }
  });
}

void GalleryPickerScript::OnDestroyed() {
  // Set before JoinAll, so the wait covers at most the file in work and not the rest of the
  // folder.
  if (_shared) _shared->cancelled = true;
  if (Engine* e = Engine::Current(); e && _dropHandler) e->RemoveFileDropHandler(_dropHandler);
  _dropHandler = 0;
  // Gone without an answer (another scene replaced everything): nobody waits for it.
  GalleryPicker::Abandon(_generation);
  _tasks.JoinAll();
}

void GalleryPickerScript::OnKey(const KeyEvent& aEvent) {
  // Only a fresh press counts: a key still held from the screen before arrives as a repeat and
  // does not close the picker.
  if (aEvent.down && !aEvent.repeat && (aEvent.key == "Escape" || aEvent.key == "AC Back"))
    GalleryPicker::Finish(std::nullopt);
}

}  // namespace Stage
