/*
 * Turns the zone changes of three touch controls into presses and releases of game buttons. Init
 * finds the controls among the keypad's children and hangs callbacks on them; each callback passes
 * its direction through one of the static tables and calls OnKeyPressed or OnKeyReleased of the
 * base class. This class keeps no state of its own, so a release finds its buttons by looking up
 * the same direction again, and press and release must share one table.
 */
#include "controls/Keypad2Script.h"

#include "controls/DragButtonScript.h"
#include "controls/SupperButtonScript.h"
#include "stage/Handle.h"
#include "stage/Node.h"
#include "util/base/MyLog.h"

using GameCore::GameButton;

namespace Controls {

namespace {

// Logs one error both when the child is missing and when it lacks the script, and returns null, so
// Init skips that control and still wires the others.
template <class T>
T* childScript(Stage::Node& aParent, const std::string& aName) {
  Stage::Node* child = aParent.FindChild(aName);
  T* script = child ? child->GetComponent<T>() : nullptr;
  if (!script) KIROCore::MyLog::error("keypad: no control \"" + aName + "\"");
  return script;
}

}  // namespace

// A diagonal gives two buttons, the vertical one first: UpRight becomes Up, then Right. Any other
// value gives an empty list, so the loops over it send nothing.
std::vector<GameButton> Keypad2Script::ButtonsOf(DragDirect aDirect) {
  switch (aDirect) {
    case DragDirect::Up: return {GameCore::Up};
    case DragDirect::UpRight: return {GameCore::Up, GameCore::Right};
    case DragDirect::Right: return {GameCore::Right};
    case DragDirect::DownRight: return {GameCore::Down, GameCore::Right};
    case DragDirect::Down: return {GameCore::Down};
    case DragDirect::DownLeft: return {GameCore::Down, GameCore::Left};
    case DragDirect::Left: return {GameCore::Left};
    case DragDirect::UpLeft: return {GameCore::Up, GameCore::Left};
    default: return {};
  }
}

GameButton Keypad2Script::SingleButtonOf(ButtonDirect aDirect) {
  switch (aDirect) {
    case ButtonDirect::Top: return GameCore::ActionA;
    case ButtonDirect::Center: return GameCore::ActionAB;
    case ButtonDirect::Bottom: return GameCore::ActionB;
    default: return GameCore::None;
  }
}

// The turbo buttons are values apart from the plain ones, so Top held on both action buttons puts
// ActionA and ActionAA in the held set, and releasing one leaves the other held.
GameButton Keypad2Script::RepeatButtonOf(ButtonDirect aDirect) {
  switch (aDirect) {
    case ButtonDirect::Top: return GameCore::ActionAA;
    case ButtonDirect::Center: return GameCore::ActionABAB;
    case ButtonDirect::Bottom: return GameCore::ActionBB;
    default: return GameCore::None;
  }
}

void Keypad2Script::Init() {
  InitCommon();
  Stage::Node& node = GetNode();
  // The callbacks live in the controls and not in the keypad, so they hold a handle and test it at
  // each call instead of keeping a bare this.
  Stage::Handle<Keypad2Script> self(this);
  if (auto* pad = childScript<DragButtonScript>(node, "DragButtonLeft")) {
    pad->DragEvent = [self](DragDirect d) {
      if (auto* k = self.Get()) k->OnDragLeft(d);
    };
    pad->RevertDragEvent = [self](DragDirect d) {
      if (auto* k = self.Get()) k->OnRevertDragLeft(d);
    };
  }
  if (auto* single = childScript<SupperButtonScript>(node, "SuperButton")) {
    single->ButtonEvent = [self](ButtonDirect d) {
      if (auto* k = self.Get()) k->OnSingleButton(d);
    };
    single->RevertButtonEvent = [self](ButtonDirect d) {
      if (auto* k = self.Get()) k->OnRevertSingleButton(d);
    };
  }
  if (auto* repeat = childScript<SupperButtonScript>(node, "SuperButtonRepeat")) {
    repeat->ButtonEvent = [self](ButtonDirect d) {
      if (auto* k = self.Get()) k->OnRepeatButton(d);
    };
    repeat->RevertButtonEvent = [self](ButtonDirect d) {
      if (auto* k = self.Get()) k->OnRevertRepeatButton(d);
    };
  }
  // The action buttons have a child named SelectButton as well, their highlight; looking only at
  // direct children keeps the key from being wired to it.
  SetupButton2("StartButton", GameCore::Start);
  SetupButton2("SelectButton", GameCore::Select);
}

void Keypad2Script::OnDragLeft(DragDirect aDirect) {
  for (GameButton b : ButtonsOf(aDirect)) OnKeyPressed(b);
}

// Must be given the direction that was pressed, not the new one: after UpRight it releases Up and
// Right.
void Keypad2Script::OnRevertDragLeft(DragDirect aDirect) {
  for (GameButton b : ButtonsOf(aDirect)) OnKeyReleased(b);
}

void Keypad2Script::OnSingleButton(ButtonDirect aDirect) {
  if (GameButton b = SingleButtonOf(aDirect); b != GameCore::None) OnKeyPressed(b);
}

// A control leaving its resting state reports None as the zone left; that maps to no button and is
// dropped here. Likewise the None reported when the finger lifts presses nothing.
void Keypad2Script::OnRevertSingleButton(ButtonDirect aDirect) {
  if (GameButton b = SingleButtonOf(aDirect); b != GameCore::None) OnKeyReleased(b);
}

void Keypad2Script::OnRepeatButton(ButtonDirect aDirect) {
  if (GameButton b = RepeatButtonOf(aDirect); b != GameCore::None) OnKeyPressed(b);
}

void Keypad2Script::OnRevertRepeatButton(ButtonDirect aDirect) {
  if (GameButton b = RepeatButtonOf(aDirect); b != GameCore::None) OnKeyReleased(b);
}

}  // namespace Controls
