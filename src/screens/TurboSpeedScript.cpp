/*
 * Lets the player pick a turbo period from a row of buttons and keeps the choice in the engine's
 * preferences. OnCreated binds the button children to the entries of Keypad1Script::TURBO_PERIODS
 * by position, and a tap then runs Choose, which stores the period and recolours the row through
 * Show. The index in _steps, the step number and the table index are the same number throughout.
 */
#include "screens/TurboSpeedScript.h"

#include <cmath>
#include <iterator>

#include "controls/Keypad1Script.h"
#include "stage/Button.h"
#include "stage/Color.h"
#include "stage/Engine.h"
#include "stage/Image.h"
#include "stage/Node.h"
#include "stage/Text.h"
#include "util/base/MyLog.h"

using Controls::Keypad1Script;

namespace VessaCore {

namespace {
constexpr int STEPS = static_cast<int>(std::size(Keypad1Script::TURBO_PERIODS));
const Stage::Color ACCENT{0xE0 / 255.0f, 0x45 / 255.0f, 0x3A / 255.0f, 1};
const Stage::Color RAISED{0x2A / 255.0f, 0x2F / 255.0f, 0x37 / 255.0f, 1};
}  // namespace

std::string TurboSpeedScript::Label(int aPeriodMs) {
  // The cast drops the fraction: 67 ms gives 1000 / 134 = 7.46, shown as "7/s". The period must
  // not be zero.
  return std::to_string(static_cast<int>(1000.0 / (2.0 * aPeriodMs))) + "/s";
}

int TurboSpeedScript::CurrentStep() {
  Stage::Engine* engine = Stage::Engine::Current();
  const int period = Keypad1Script::TurboPeriod(engine ? engine->Prefs().Get(Keypad1Script::TURBO_PREFERENCE) : std::nullopt);
  for (int i = 0; i < STEPS; i++)
    if (Keypad1Script::TURBO_PERIODS[i] == period) return i;
  return 0;
}

void TurboSpeedScript::OnCreated() {
  Stage::Node& node = GetNode();
  // Children without a Button are skipped and use up no step number, so decorations may lie
  // between the buttons. Buttons beyond the table's length stay unbound.
  for (size_t i = 0; i < node.ChildCount() && static_cast<int>(_steps.size()) < STEPS; i++) {
    Stage::Node* child = node.Child(i);
    auto* button = child->GetComponent<Stage::Button>();
    if (!button) continue;
    const int step = static_cast<int>(_steps.size());
    _steps.emplace_back(child);
    if (Stage::Node* label = child->FindDescendant("Label"))
      if (auto* text = label->GetComponent<Stage::Text>()) text->SetText(Label(Keypad1Script::TURBO_PERIODS[step]));
    // The listener holds a handle, not a bare pointer, so a tap after this script is gone does
    // nothing.
    Stage::Handle<TurboSpeedScript> self(this);
    button->AddListener([self, step] {
      if (self) self->Choose(step);
    });
  }
  if (static_cast<int>(_steps.size()) != STEPS) KIROCore::MyLog::error("TurboSpeed needs five step buttons");
  Show(CurrentStep());
}

void TurboSpeedScript::Choose(int aStep) {
  // Checked before the table is indexed; a bad step changes neither the preference nor the
  // colours.
  if (aStep < 0 || aStep >= STEPS) return;
  if (Stage::Engine* engine = Stage::Engine::Current())
    engine->Prefs().SetInt(Keypad1Script::TURBO_PREFERENCE, Keypad1Script::TURBO_PERIODS[aStep]);
  Show(aStep);
}

void TurboSpeedScript::Show(int aStep) {
  // Every button is recoloured, which also clears the previous choice; nodes destroyed meanwhile
  // are skipped.
  for (int i = 0; i < static_cast<int>(_steps.size()); i++)
    if (Stage::Node* n = _steps[i].Get())
      if (auto* image = n->GetComponent<Stage::Image>()) image->SetColor(i == aStep ? ACCENT : RAISED);
}

}  // namespace VessaCore
