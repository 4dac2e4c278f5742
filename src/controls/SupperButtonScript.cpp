/*
 * Divides an action button into three zones and reports the zone under the finger as it changes.
 * SetUp measures the child nodes once in local coordinates; each press projects them to screen
 * pixels, and press and drag then both go through OnButtonDrag, which picks the zone, moves the
 * highlight and hands over to OnButtonEvent. The current zone is kept there, and None means
 * untouched.
 */
#include "controls/SupperButtonScript.h"

#include "controls/RectCenter.h"
#include "stage/Node.h"
#include "util/base/MyLog.h"
#include "util/VessaSetting.h"

using Stage::Vec2;

namespace Controls {

// Screen y grows upwards here. With boundaries (90, 110) and (110, 90), a touch at (80, 120) is
// Top, while (80, 80) is left but below, so the axes disagree and it is Center. A touch exactly on
// the top boundary counts as Center, one exactly on the bottom boundary as Bottom.
ButtonDirect SupperButtonScript::ZoneFor(Vec2 p, Vec2 aTop, Vec2 aBottom) {
  // 0 top, 1 middle, 2 bottom along each axis.
  const int across = p.x < aTop.x ? 0 : (p.x < aBottom.x ? 1 : 2);
  const int down = p.y > aTop.y ? 0 : (p.y > aBottom.y ? 1 : 2);
  if (across != down || across == 1) return ButtonDirect::Center;
  return across == 0 ? ButtonDirect::Top : ButtonDirect::Bottom;
}

// Set up when created (see DragButtonScript): the first touch finds the button wired.
void SupperButtonScript::OnCreated() { SetUp(); }

void SupperButtonScript::SetUp() {
  // The flag is set only once all three children are found, so the pointer is wired a single time,
  // while a failed attempt can be repeated.
  if (_setUp) return;
  Stage::Node& node = GetNode();
  VessaCore::VessaSetting::LoadScreenSetting();
  const float w = VessaCore::VessaSetting::CanvasWidth(), h = VessaCore::VessaSetting::CanvasHeight();
  if (h > 0 && w / h > WIDE_CANVAS_RATIO && node.Name() == "SuperButtonRepeat")
    node.GetRect().SetLocalScale({WIDE_SCALE, WIDE_SCALE, 1});
  Stage::Node* top = node.FindChild("TopButton");
  Stage::Node* bottom = node.FindChild("BottomButton");
  Stage::Node* select = node.FindChild("SelectButton");
  if (!top || !bottom || !select) {
    KIROCore::MyLog::error("action button " + node.Name() + " needs TopButton, BottomButton and SelectButton");
    return;
  }
  _setUp = true;
  _topButton = top;
  _bottomButton = bottom;
  _selectButton = select;
  _topPos = RectCenter::Get(*top);
  _bottomPos = RectCenter::Get(*bottom);
  _centerPos = RectCenter::Get(*select);
  Project();
  select->SetActive(false);
  _originDirect = ButtonDirect::None;
  WirePointer();
}

// The boundary points in screen pixels, a third of the way from the centre towards each end
// button; taken again at each press so that a resized window measures from where they are.
void SupperButtonScript::Project() {
  const Stage::Node& node = GetNode();
  const Vec2 t = RectCenter::ToScreen(node, _topPos);
  const Vec2 b = RectCenter::ToScreen(node, _bottomPos);
  const Vec2 c = RectCenter::ToScreen(node, _centerPos);
  // For a top button at x = 40 and the centre at x = 100 this gives (40 + 200) / 3 = 80, 20 of the
  // 60 pixels away from the centre.
  _centerPosTopScreen = (t + c * 2) / 3;
  _centerPosBottomScreen = (b + c * 2) / 3;
}

void SupperButtonScript::ShowEnds(bool aShow) {
  if (Stage::Node* n = _topButton.Get()) n->SetActive(aShow);
  if (Stage::Node* n = _bottomButton.Get()) n->SetActive(aShow);
}

// The boundaries must be projected before the drag step, which compares the touch with them; a
// press thus reports its zone at once, without waiting for a movement.
void SupperButtonScript::TouchPressed(Vec2 aScreen) {
  if (Stage::Node* n = _selectButton.Get()) n->SetActive(true);
  Project();
  OnButtonDrag(aScreen);
}

void SupperButtonScript::TouchDragged(Vec2 aScreen) { OnButtonDrag(aScreen); }

// The end buttons may be hidden from a touch in the centre, so they are shown again before None is
// reported, which releases the last zone.
void SupperButtonScript::TouchReleased() {
  ShowEnds(true);
  if (Stage::Node* n = _selectButton.Get()) n->SetActive(false);
  OnButtonEvent(ButtonDirect::None);
}

void SupperButtonScript::OnButtonDrag(Vec2 aScreen) {
  const ButtonDirect zone = ZoneFor(aScreen, _centerPosTopScreen, _centerPosBottomScreen);
  Stage::Node* highlight = _selectButton.Get();
  if (zone == ButtonDirect::Center) {
    if (highlight) RectCenter::Set(*highlight, _centerPos);
    ShowEnds(false);
  } else {
    if (highlight) RectCenter::Set(*highlight, zone == ButtonDirect::Top ? _topPos : _bottomPos);
    ShowEnds(true);
  }
  OnButtonEvent(zone);
}

// Movement within a zone stops at the first test, so a held button is not pressed again. From Top
// to Center the calls are revert Top, then Center; Direction() still gives the old zone during the
// first and already the new one during the second.
void SupperButtonScript::OnButtonEvent(ButtonDirect aDirect) {
  if (aDirect == _originDirect) return;
  if (RevertButtonEvent) RevertButtonEvent(_originDirect);
  _originDirect = aDirect;
  if (ButtonEvent) ButtonEvent(aDirect);
}

}  // namespace Controls
