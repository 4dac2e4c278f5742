/*
 * Turns touches on the pad into one of eight directions and moves the thumb to match. SetUp finds
 * the thumb, its pictures and its resting centre, then wires the pointer. A press or drag goes
 * through OnButtonDrag, which measures the touch from the centre in screen pixels, and ends in
 * OnDragDirect, where only changes are reported. A release takes the thumb back and reports None.
 */
#include "controls/DragButtonScript.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "controls/RectCenter.h"
#include "stage/Engine.h"
#include "stage/Image.h"
#include "stage/Node.h"
#include "util/base/MyLog.h"

using Stage::Vec2;

namespace Controls {

DragDirect DragButtonScript::DirectionForAngle(double a) {
  // Tested from the top down with strict comparisons, so the first threshold below the angle
  // decides: 100 fails 157.5 and 112.5, passes 67.5 and is Right. Down lies across the 180 degree
  // seam and so needs both the first and the last return.
  if (a > 157.5) return DragDirect::Down;
  if (a > 112.5) return DragDirect::DownRight;
  if (a > 67.5) return DragDirect::Right;
  if (a > 22.5) return DragDirect::UpRight;
  if (a > -22.5) return DragDirect::Up;
  if (a > -67.5) return DragDirect::UpLeft;
  if (a > -112.5) return DragDirect::Left;
  if (a > -157.5) return DragDirect::DownLeft;
  return DragDirect::Down;
}

double DragButtonScript::AngleFromUp(Vec2 v) {
  // The arguments are x then y, which measures from the upward axis instead of the rightward one.
  // For (-50, 0) this gives 90, and the sign step makes it -90, which is Left.
  double deg = std::atan2(std::fabs(static_cast<double>(v.x)), static_cast<double>(v.y)) * 180.0 / M_PI;
  if (v.x < 0) deg = -deg;
  return std::round(deg * 1e4) / 1e4;
}

// Positive y is up. A diagonal uses 80 / sqrt(2), about 56.57, on each axis, so the thumb stays 80
// units from the centre in all eight directions.
Vec2 DragButtonScript::ThumbOffset(DragDirect aDirect) {
  switch (aDirect) {
    case DragDirect::Up: return {0, CIRCLE_D};
    case DragDirect::UpRight: return {CIRCLE_DX, CIRCLE_DX};
    case DragDirect::Right: return {CIRCLE_D, 0};
    case DragDirect::DownRight: return {CIRCLE_DX, -CIRCLE_DX};
    case DragDirect::Down: return {0, -CIRCLE_D};
    case DragDirect::DownLeft: return {-CIRCLE_DX, -CIRCLE_DX};
    case DragDirect::Left: return {-CIRCLE_D, 0};
    case DragDirect::UpLeft: return {-CIRCLE_DX, CIRCLE_DX};
    default: return {0, 0};
  }
}

void DragButtonScript::Configure(const nlohmann::json& aParams) {
  if (!aParams.is_object()) return;
  _upPath = aParams.value("ButtonUpSprite", std::string());
  _downPath = aParams.value("ButtonDownSprite", std::string());
}

// Set up as soon as the pad is created rather than at its first step, so that the very first
// touch after the screen opens already finds the pad wired.
void DragButtonScript::OnCreated() { SetUp(); }

void DragButtonScript::SetUp() {
  // A second call must not wire the pointer again. The flag is set only once a thumb is found, so
  // a pad without one stays unwired.
  if (_setUp) return;
  Stage::Node& pad = GetNode();
  Stage::Node* thumb = pad.Child(0);
  if (!thumb) {
    KIROCore::MyLog::error("drag pad " + pad.Name() + " has no thumb");
    return;
  }
  _setUp = true;
  _coreButton = thumb;
  _coreImage = thumb->GetComponent<Stage::Image>();
  if (Stage::Engine* e = Stage::Engine::Current()) {
    if (!_upPath.empty()) _buttonUpSprite = e->GetAssets().Picture(_upPath);
    if (!_downPath.empty()) _buttonDownSprite = e->GetAssets().Picture(_downPath);
  }
  // Taken before any touch can swap the picture, so a release has the layout's own picture to go
  // back to.
  if (!_buttonUpSprite && _coreImage) _buttonUpSprite = _coreImage->GetTexture();
  _centerPos = RectCenter::Get(*thumb);
  Project();
  _originDrag = DragDirect::None;
  WirePointer();
}

// The resting centre in screen pixels; taken again at each press, so a window resized since
// the pad was set up measures touches from where the pad is now.
void DragButtonScript::Project() { _centerPosScreen = RectCenter::ToScreen(GetNode(), _centerPos); }

void DragButtonScript::TouchPressed(Vec2 aScreen) {
  if (_coreImage && _buttonDownSprite) _coreImage->SetTexture(_buttonDownSprite);
  Project();
  OnButtonDrag(aScreen);
}

void DragButtonScript::TouchDragged(Vec2 aScreen) { OnButtonDrag(aScreen); }

void DragButtonScript::TouchReleased() {
  // The handles are checked at each use, and None is reported even when the thumb or its image is
  // gone, so the direction does not stay held.
  if (_coreImage && _buttonUpSprite) _coreImage->SetTexture(_buttonUpSprite);
  if (Stage::Node* thumb = _coreButton.Get()) RectCenter::Set(*thumb, _centerPos);
  OnDragDirect(DragDirect::None);
}

void DragButtonScript::OnButtonDrag(Vec2 aScreen) {
  Stage::Node* thumb = _coreButton.Get();
  const Vec2 v = aScreen - _centerPosScreen;
  // The touch (20, 20) is about 28.3 pixels out and counts as no direction; (25, 25) is about 35.4
  // out at 45 degrees, which is UpRight.
  if (v.Length() < DEAD_ZONE) {
    if (thumb) RectCenter::Set(*thumb, _centerPos);
    OnDragDirect(DragDirect::None);
    return;
  }
  const DragDirect d = DirectionForAngle(AngleFromUp(v));
  if (thumb) RectCenter::Set(*thumb, _centerPos + ThumbOffset(d));
  OnDragDirect(d);
}

void DragButtonScript::OnDragDirect(DragDirect aDirect) {
  if (aDirect == _originDrag) return;
  // The direction is stored between the two callbacks: Direction() still gives the old one in
  // RevertDragEvent and the new one in DragEvent. Both can be called with None, as RevertDragEvent
  // is on the first move out of the centre.
  if (RevertDragEvent) RevertDragEvent(_originDrag);
  _originDrag = aDirect;
  if (DragEvent) DragEvent(aDirect);
}

}  // namespace Controls
