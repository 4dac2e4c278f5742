#pragma once
#include <functional>
#include <memory>
#include <string>

#include "controls/DragDirect.h"
#include "stage/Handle.h"
#include "controls/TouchControlScript.h"
#include "stage/Vec2.h"

namespace Stage {
class Image;
class Node;
class Texture;
}  // namespace Stage

namespace Controls {

// The eight-way direction pad: a thumb (the pad's first child) follows the finger to one of
// eight places around its resting centre and the pad reports each change of direction, the
// direction left first (RevertDragEvent), then the new one (DragEvent). A touch within
// DEAD_ZONE pixels of the centre is no direction.
//
// Layout params: "ButtonUpSprite" and "ButtonDownSprite", the thumb's pictures at rest and
// while touched (at rest the thumb keeps its layout picture when the first is not given).
class DragButtonScript : public TouchControlScript {
 public:
  static constexpr float CIRCLE_D = 80;           // thumb offset of a straight direction
  static constexpr float CIRCLE_DX = 56.568542f;  // each coordinate of it for a diagonal
  static constexpr float DEAD_ZONE = 30;          // screen pixels

  std::function<void(DragDirect)> DragEvent;
  std::function<void(DragDirect)> RevertDragEvent;

  // The direction of a touch aDegrees clockwise from straight up (-180 to 180): eight
  // sectors of 45 degrees centred on the directions, each holding its clockwise end, so a
  // boundary belongs to the sector before it going clockwise (22.5 is Up, 157.5 DownRight,
  // -157.5 Down, -22.5 UpLeft).
  static DragDirect DirectionForAngle(double aDegrees);
  // The angle of v from straight up in degrees, negative to the left; straight down is 180.
  // Rounded to 1/10000 degree, so a touch on a sector boundary counts as on it even though
  // pixel positions carry float rounding.
  static double AngleFromUp(Stage::Vec2 v);
  // The thumb's offset from its resting centre for a direction, in the pad's units.
  static Stage::Vec2 ThumbOffset(DragDirect aDirect);

  void Configure(const nlohmann::json& aParams) override;
  void OnCreated() override;

  // A touch at aScreen (pixels): moves the thumb and reports the direction.
  void OnButtonDrag(Stage::Vec2 aScreen);
  // Reports aDirect when it differs from the current one.
  void OnDragDirect(DragDirect aDirect);

  DragDirect Direction() const { return _originDrag; }
  Stage::Vec2 CenterPos() const { return _centerPos; }
  Stage::Vec2 CenterPosScreen() const { return _centerPosScreen; }
  Stage::Node* Thumb() const { return _coreButton.Get(); }

 private:
  void SetUp();
  void Project();
  void TouchPressed(Stage::Vec2 aScreen) override;
  void TouchDragged(Stage::Vec2 aScreen) override;
  void TouchReleased() override;

  Stage::Handle<Stage::Node> _coreButton;
  Stage::Handle<Stage::Image> _coreImage;
  Stage::Vec2 _centerPos;
  Stage::Vec2 _centerPosScreen;
  DragDirect _originDrag = DragDirect::None;
  std::shared_ptr<Stage::Texture> _buttonUpSprite, _buttonDownSprite;
  std::string _upPath, _downPath;
  bool _setUp = false;
};

}  // namespace Controls
