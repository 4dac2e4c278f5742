/*
 * Tests how key names from the keyboard and from controllers become game buttons, first through
 * the lookup alone, then through a keypad, and last through the engine. The lookup is a plain
 * function of the event, while the keypad remembers which keys are held, so the later tests check
 * the order of presses and releases. Turbo repeats run on a manual clock and need waiting for the
 * timer's thread.
 */
#include "controls/KeyInputMapper.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "controls/Keypad1Script.h"

using Controls::KeyInputMapper;
using GameCore::GameButton;
using Stage::KeyEvent;
using Events = std::vector<std::string>;

TEST(KeyInputMapper, KeyboardAndControllerNames) {
  const struct {
    const char* key;
    int controller;
    GameButton button;
  } cases[] = {
      {"Up", -1, GameCore::Up},          {"Down", -1, GameCore::Down},        {"Left", -1, GameCore::Left},
      {"Right", -1, GameCore::Right},    {"X", -1, GameCore::ActionA},        {"Z", -1, GameCore::ActionB},
      {"S", -1, GameCore::ActionAA},     {"A", -1, GameCore::ActionBB},       {"Return", -1, GameCore::Start},
      {"Keypad Enter", -1, GameCore::Start}, {"Right Shift", -1, GameCore::Select}, {"Left Shift", -1, GameCore::None},
      {"Escape", -1, GameCore::None},    {"Space", -1, GameCore::None},       {"a", -1, GameCore::None},
      {"dpup", 0, GameCore::Up},         {"dpdown", 0, GameCore::Down},       {"dpleft", 3, GameCore::Left},
      {"dpright", 3, GameCore::Right},   {"a", 0, GameCore::ActionA},         {"b", 0, GameCore::ActionB},
      {"x", 0, GameCore::ActionAA},      {"y", 0, GameCore::ActionBB},        {"start", 0, GameCore::Start},
      {"back", 0, GameCore::Select},     {"guide", 0, GameCore::None},        {"A", 0, GameCore::None},
      {"Up", 0, GameCore::None},
  };
  // Controller -1 is the keyboard, and names are case-sensitive: "A" on the keyboard is ActionBB,
  // "a" on a controller is ActionA, and each is None on the other device.
  for (const auto& c : cases) EXPECT_EQ(KeyInputMapper::ButtonFor(KeyEvent{c.key, true, false, c.controller}), c.button) << c.key << " " << c.controller;
}

namespace {

// The keypad is declared last and so destroyed first, while the clock and handler it was given
// still exist.
struct Rig {
  KIROCore::ManualClock clock;
  RecordingHandler handler{&clock};
  Controls::Keypad1Script keypad;
  Rig() {
    keypad.SetClock(clock);
    keypad.InitCommon();
    keypad.SetHandler(&handler);
  }
  // The result tells whether the key belongs to a game button, not whether an event was sent: an
  // ignored repeat still gives true.
  bool Key(const char* aKey, bool aDown, int aController = -1, bool aRepeat = false) {
    return keypad.Keys().Handle(KeyEvent{aKey, aDown, aRepeat, aController});
  }
};

}  // namespace

TEST(KeyInputMapper, KeysPressAndReleaseAndKeyboardRepeatsAreIgnored) {
  Rig r;
  EXPECT_TRUE(r.Key("Left", true));
  EXPECT_TRUE(r.Key("Left", true, -1, true));  // the keyboard's own repeat
  EXPECT_TRUE(r.Key("Left", true));            // a second down without an up: still one key
  EXPECT_TRUE(r.Key("Left", false));
  EXPECT_FALSE(r.Key("Escape", true));
  EXPECT_TRUE(r.Key("Z", false));  // an up whose down came before: nothing
  EXPECT_EQ(r.handler.Take(), (Events{"press Left", "release Left"}));
  EXPECT_FALSE(r.keypad.IsRepeating());
}

TEST(KeyInputMapper, TurboKeyRepeatsThroughTheKeypad) {
  Rig r;
  r.Key("S", true);
  // Wait until the timer is parked before moving the clock; otherwise its thread might set the
  // next deadline from the later time and the repeat would be missed or late.
  ASSERT_TRUE(Parked(r.keypad, r.clock, 0));
  r.clock.AdvanceMs(100);
  ASSERT_TRUE(Parked(r.keypad, r.clock, 1));
  r.clock.AdvanceMs(100);
  ASSERT_TRUE(Parked(r.keypad, r.clock, 2));
  r.Key("S", false);
  EXPECT_EQ(r.handler.Take(), (Events{"press AA", "repeat AA@100", "repeat AA@200", "release AA"}));
}

// The stick and the d-pad of one controller both report "dpup"; a key and a controller both
// hold Up. The button goes up with the last of them only.
TEST(KeyInputMapper, AButtonHeldTwiceGoesUpWithTheLastHolder) {
  Rig r;
  r.Key("dpup", true, 0);   // stick
  r.Key("dpup", true, 0);   // d-pad
  r.Key("Up", true);        // keyboard
  r.Key("dpup", true, 1);   // a second controller
  // Four holds are open by now: two of controller 0, one key and one of controller 1. The three
  // releases leave one, so Up stays pressed until the second release of controller 0.
  r.Key("dpup", false, 0);
  r.Key("Up", false);
  r.Key("dpup", false, 1);
  EXPECT_EQ(r.handler.Take(), (Events{"press Up"}));
  r.Key("dpup", false, 0);
  EXPECT_EQ(r.handler.Take(), (Events{"release Up"}));
  EXPECT_EQ(r.keypad.Keys().HeldKeys(), 0);
}

TEST(KeyInputMapper, ReleaseAllLetsGoOfEveryHeldKey) {
  Rig r;
  r.Key("Right", true);
  r.Key("a", true, 2);
  r.keypad.Keys().ReleaseAll();
  // The key's real release arrives after ReleaseAll and must not send a second one.
  r.Key("Right", false);
  EXPECT_EQ(r.handler.Take(), (Events{"press Right", "press A", "release Right", "release A"}));
  EXPECT_TRUE(r.keypad.PressedButtons().empty());
}

class KeysThroughTheEngineTest : public ControlsFixture {};

TEST_F(KeysThroughTheEngineTest, KeyEventsReachTheDragKeypad) {
  ASSERT_TRUE(Load("KeyDragScene"));
  auto* keypad = Named("KeyDragCanvas").GetComponent<Controls::Keypad1Script>();
  keypad->Init();
  RecordingHandler handler;
  keypad->SetHandler(&handler);
  // Each key is let go before the other goes down, so Start is pressed twice rather than held by
  // both.
  engine->SendKey(KeyEvent{"Return", true, false, -1});
  engine->SendKey(KeyEvent{"Return", false, false, -1});
  engine->SendKey(KeyEvent{"start", true, false, 4});
  engine->SendKey(KeyEvent{"start", false, false, 4});
  EXPECT_EQ(handler.Take(), (Events{"press Start", "release Start", "press Start", "release Start"}));
}
