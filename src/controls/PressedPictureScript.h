#pragma once
#include <memory>
#include <string>

#include "stage/Handle.h"
#include "stage/Script.h"

namespace Stage {
class Image;
class Texture;
}  // namespace Stage

namespace Controls {

// Shows a key's pressed picture while a pointer holds it: the node's picture is swapped for
// the one named in the params ({"pressed": "keypad/pill_pressed.svg"}) on the first press and
// back when the last pointer lets go. The keypad keys carry a pointer relay instead of a
// button, so they do not get the engine's pressed look.
class PressedPictureScript : public Stage::Script {
 public:
  void Configure(const nlohmann::json& aParams) override;
  void OnCreated() override;
  bool ShowsPressed() const { return _shown; }

 private:
  void Show(bool aPressed);

  std::string _pressedPath;
  Stage::Handle<Stage::Image> _image;
  std::shared_ptr<Stage::Texture> _rest, _pressed;
  bool _shown = false;
};

}  // namespace Controls
