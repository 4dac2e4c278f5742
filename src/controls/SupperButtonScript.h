#pragma once
#include <functional>

#include "controls/ButtonDirect.h"
#include "stage/Handle.h"
#include "controls/TouchControlScript.h"
#include "stage/Vec2.h"

namespace Stage {
class Node;
}

namespace Controls {

// A three-zone action button: its children "TopButton" and "BottomButton" (on a diagonal, the
// top one above and left of the bottom one) and the highlight "SelectButton" that follows the
// finger. A touch left of and above the point a third of the way from the centre towards the
// top button is Top, one right of and below the matching point towards the bottom button is
// Bottom, every other touch is Center (both). Each change of zone is reported, the zone left
// first (RevertButtonEvent), then the new one (ButtonEvent).
class SupperButtonScript : public TouchControlScript {
 public:
  // On canvases wider than this ratio the turbo button ("SuperButtonRepeat") is drawn smaller.
  static constexpr float WIDE_CANVAS_RATIO = 1.8f;
  static constexpr float WIDE_SCALE = 0.8f;

  std::function<void(ButtonDirect)> ButtonEvent;
  std::function<void(ButtonDirect)> RevertButtonEvent;

  // The zone of a touch at p given the two boundary points (screen pixels).
  static ButtonDirect ZoneFor(Stage::Vec2 p, Stage::Vec2 aTopBoundary, Stage::Vec2 aBottomBoundary);

  void OnCreated() override;

  void OnButtonDrag(Stage::Vec2 aScreen);
  void OnButtonEvent(ButtonDirect aDirect);

  ButtonDirect Direction() const { return _originDirect; }
  Stage::Vec2 TopBoundaryScreen() const { return _centerPosTopScreen; }
  Stage::Vec2 BottomBoundaryScreen() const { return _centerPosBottomScreen; }
  Stage::Vec2 TopPos() const { return _topPos; }
  Stage::Vec2 BottomPos() const { return _bottomPos; }
  Stage::Vec2 CenterPos() const { return _centerPos; }

 private:
  void SetUp();
  void Project();
  void ShowEnds(bool aShow);
  void TouchPressed(Stage::Vec2 aScreen) override;
  void TouchDragged(Stage::Vec2 aScreen) override;
  void TouchReleased() override;

  Stage::Handle<Stage::Node> _topButton, _bottomButton, _selectButton;
  Stage::Vec2 _topPos, _bottomPos, _centerPos;
  Stage::Vec2 _centerPosTopScreen, _centerPosBottomScreen;
  ButtonDirect _originDirect = ButtonDirect::None;
  bool _setUp = false;
};

}  // namespace Controls
