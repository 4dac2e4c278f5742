/*
 * Checks how a keypad turns presses, timer ticks and releases into handler events, first on a bare
 * keypad and then on the FixedKeypadScene layout driven by pointers and keys. The repeat timer has
 * a thread of its own but takes its time from a ManualClock, so a tick comes due only when a test
 * moves that clock. Most timed tests therefore press, wait in Parked for the expected tick count,
 * advance the clock, wait again, and compare the recorded events. One test lets a second thread
 * push the clock freely, to set ticks racing against releases.
 */
#include "controls/Keypad1Script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "ControlsFixture.h"
#include "stage/Node.h"
#include "stage/PointerRelay.h"
#include "util/base/Clock.h"

using Controls::Keypad1Script;
using KIROCore::ManualClock;
using Events = std::vector<std::string>;

namespace {

// A keypad alone (no scene) on a clock the test moves.
struct Rig {
  // Members are destroyed in reverse order, so the keypad goes first, while the clock and the
  // handler that its timer thread uses still exist. Keep the keypad last.
  ManualClock clock;
  RecordingHandler handler{&clock};
  Keypad1Script keypad;
  Rig() {
    keypad.SetClock(clock);
    keypad.InitCommon();
    keypad.SetHandler(&handler);
  }
  // Moves the clock on by aMs and waits for the tick that is then due.
  bool Tick(int aMs) {
    // The count is read before the clock moves. Read afterwards, it could already include the new
    // tick, and the wait for n + 1 would then be for a tick that is not due.
    const uint64_t n = keypad.RepeatTickCount();
    clock.AdvanceMs(aMs);
    return Parked(keypad, clock, n + 1);
  }
};

}  // namespace

TEST(Keypad1Script, HeldButtonRepeatsEachIntervalFromThePressAndStopsOnRelease) {
  Rig r;
  r.keypad.OnKeyPressed(GameCore::Up);
  // Take also empties the record, so each later comparison covers only what happened since.
  EXPECT_EQ(r.handler.Take(), (Events{"press Up"}));
  EXPECT_TRUE(r.keypad.IsRepeating());
  ASSERT_TRUE(Parked(r.keypad, r.clock, 0));  // the first repeat is one interval away
  EXPECT_TRUE(r.handler.Take().empty());
  ASSERT_TRUE(r.Tick(100));
  ASSERT_TRUE(r.Tick(100));
  // The number after @ is the clock's time at the tick. Two advances of 100 from zero give 100 and
  // 200.
  EXPECT_EQ(r.handler.Take(), (Events{"repeat Up@100", "repeat Up@200"}));
  r.keypad.OnKeyReleased(GameCore::Up);
  EXPECT_FALSE(r.keypad.IsRepeating());
  // Ten intervals pass here, so a timer that was still running would show up as extra repeats in
  // the next Take.
  r.clock.AdvanceMs(1000);  // the timer was joined: nothing can tick now
  EXPECT_EQ(r.handler.Take(), (Events{"release Up"}));
  EXPECT_TRUE(r.keypad.PressedButtons().empty());
}

TEST(Keypad1Script, TicksGoToTheButtonsStillHeldAndKeepThePhaseOfTheFirstPress) {
  Rig r;
  r.keypad.OnKeyPressed(GameCore::ActionB);
  ASSERT_TRUE(Parked(r.keypad, r.clock, 0));
  // Half of the 100 ms interval passes before the second press. The tick then comes at 100, only
  // 50 ms after A went down; had A restarted the timer, it would come at 150 and the Tick(50)
  // below would wait in vain.
  r.clock.AdvanceMs(50);
  r.keypad.OnKeyPressed(GameCore::ActionA);  // does not restart the timer
  ASSERT_TRUE(r.Tick(50));
  // Letting go of one of two held buttons leaves the timer running. The tick at 200 then finds
  // only A in the held set.
  r.keypad.OnKeyReleased(GameCore::ActionB);
  EXPECT_TRUE(r.keypad.IsRepeating());
  ASSERT_TRUE(r.Tick(100));
  r.keypad.OnKeyReleased(GameCore::ActionA);
  EXPECT_FALSE(r.keypad.IsRepeating());
  // Each tick walks the held set in button order.
  EXPECT_EQ(r.handler.Take(), (Events{"press B", "press A", "repeat A@100", "repeat B@100", "release B", "repeat A@200",
                                      "release A"}));
}

TEST(Keypad1Script, RepeatTimeSetsTheNextTimerOrTheRunningOneFromNow) {
  {  // before any press: the next timer's interval
    Rig r;
    r.keypad.SetRepeatTime(50);
    EXPECT_EQ(r.keypad.RepeatTime(), 50);
    r.keypad.OnKeyPressed(GameCore::Left);
    ASSERT_TRUE(Parked(r.keypad, r.clock, 0));
    ASSERT_TRUE(r.Tick(50));
    ASSERT_TRUE(r.Tick(50));
    r.keypad.OnKeyReleased(GameCore::Left);
    EXPECT_EQ(r.handler.Take(), (Events{"press Left", "repeat Left@50", "repeat Left@100", "release Left"}));
  }
  {  // while holding: the next tick comes one new interval after the change
    Rig r;
    r.keypad.OnKeyPressed(GameCore::Left);
    ASSERT_TRUE(Parked(r.keypad, r.clock, 0));
    ASSERT_TRUE(r.Tick(100));
    r.clock.AdvanceMs(30);
    r.keypad.SetRepeatTime(50);
    // One tick has been counted so far. Waiting here makes sure the timer is waiting on the new
    // interval before the clock moves again.
    ASSERT_TRUE(Parked(r.keypad, r.clock, 1));
    ASSERT_TRUE(r.Tick(50));
    ASSERT_TRUE(r.Tick(50));
    r.keypad.OnKeyReleased(GameCore::Left);
    // The change comes at 100 + 30 = 130, so the next ticks are at 130 + 50 = 180 and at 230.
    // Under the old interval the second tick would have come at 200.
    EXPECT_EQ(r.handler.Take(), (Events{"press Left", "repeat Left@100", "repeat Left@180", "repeat Left@230", "release Left"}));
  }
  {  // a period below one millisecond is one millisecond
    Rig r;
    r.keypad.SetRepeatTime(0);
    EXPECT_EQ(r.keypad.RepeatTime(), 1);
  }
}

TEST(Keypad1Script, WithoutAHandlerPressesStillHoldAndTick) {
  Rig r;
  // Takes away the handler that Rig attached, so the press and the first tick have nobody to go
  // to. The tick is still counted, which is why Tick(100) below succeeds.
  r.keypad.SetHandler(nullptr);
  r.keypad.OnKeyPressed(GameCore::Start);
  EXPECT_TRUE(r.keypad.IsPressed(GameCore::Start));
  EXPECT_TRUE(r.keypad.IsRepeating());
  ASSERT_TRUE(Parked(r.keypad, r.clock, 0));
  ASSERT_TRUE(r.Tick(100));
  r.keypad.SetHandler(&r.handler);  // ticks reach a handler set later
  ASSERT_TRUE(r.Tick(100));
  // The tick at 100 is not stored up for the new handler; only the one at 200 arrives.
  EXPECT_EQ(r.handler.Take(), (Events{"repeat Start@200"}));
  r.keypad.SetHandler(nullptr);
  r.keypad.OnKeyReleased(GameCore::Start);
  EXPECT_FALSE(r.keypad.IsRepeating());
  EXPECT_TRUE(r.handler.Take().empty());
}

TEST(Keypad1Script, ButtonPressedTwiceIsHeldOnceAndOneReleaseEndsIt) {
  Rig r;
  r.keypad.OnKeyPressed(GameCore::ActionA);
  // The second press is reported to the handler again but adds no second entry to the held set, so
  // a tick gives one repeat and the first release empties the set.
  r.keypad.OnKeyPressed(GameCore::ActionA);
  EXPECT_EQ(r.keypad.PressedButtons().size(), 1u);
  ASSERT_TRUE(Parked(r.keypad, r.clock, 0));
  ASSERT_TRUE(r.Tick(100));
  r.keypad.OnKeyReleased(GameCore::ActionA);
  EXPECT_TRUE(r.keypad.PressedButtons().empty());
  EXPECT_FALSE(r.keypad.IsRepeating());
  EXPECT_EQ(r.handler.Take(), (Events{"press A", "press A", "repeat A@100", "release A"}));
}

TEST(Keypad1Script, ReleaseAllReleasesEachHeldButton) {
  Rig r;
  r.keypad.OnKeyPressed(GameCore::Down);
  r.keypad.OnKeyPressed(GameCore::ActionBB);
  // Drops the two presses, leaving only what ReleaseAll reports to compare.
  r.handler.Take();
  r.keypad.ReleaseAll();
  EXPECT_EQ(r.handler.Take(), (Events{"release Down", "release BB"}));
  EXPECT_FALSE(r.keypad.IsRepeating());
}

// A handler that works turbo as the play screen does: a held turbo button flips between down
// and up at each tick. If a tick could slip in after the release, the button would be left
// down; it never may.
TEST(Keypad1Script, NoTickReachesAButtonAfterItsRelease) {
  // The callbacks run on two threads, presses and releases on the test's and repeats on the
  // timer's, so each takes the mutex.
  struct Turbo : Controls::KeypadHandler {
    std::mutex m;
    bool down = false;
    // Counts late ticks separately, because two of them would flip down twice and leave it looking
    // correct.
    int afterRelease = 0;
    bool held = false;
    void OnPressed(GameCore::GameButton) override {
      std::lock_guard l(m);
      held = down = true;
    }
    void OnRepeated(GameCore::GameButton) override {
      std::lock_guard l(m);
      if (!held) afterRelease++;
      down = !down;
    }
    void OnReleased(GameCore::GameButton) override {
      std::lock_guard l(m);
      held = down = false;
    }
  } turbo;
  ManualClock clock;
  Keypad1Script keypad;
  keypad.SetClock(clock);
  keypad.InitCommon();
  // With the shortest period every 1 ms step of the mover thread can make a tick due, which gives
  // the race as many chances as possible.
  keypad.SetRepeatTime(1);
  keypad.SetHandler(&turbo);
  std::atomic<bool> stop{false};
  std::thread mover([&] {
    while (!stop) {
      clock.AdvanceMs(1);
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 300; i++) {
    keypad.OnKeyPressed(GameCore::ActionAA);
    // Holds the button for 0 to 6 yields, depending on i, so the releases fall at different points
    // of the timer's work. For i = 13 it is 6.
    for (int k = 0; k < i % 7; k++) std::this_thread::yield();
    keypad.OnKeyReleased(GameCore::ActionAA);
    // down is also written from the timer thread, so it is read under the lock. The guard ends
    // with each pass, before the next press needs the mutex.
    std::lock_guard l(turbo.m);
    ASSERT_FALSE(turbo.down) << "left down after release " << i;
  }
  stop = true;
  mover.join();
  EXPECT_EQ(turbo.afterRelease, 0);
}

TEST(Keypad1Script, TurboPreferenceValues) {
  // 33, 50, 67, 100 and 150 are kept as they are. A missing preference or another number gives
  // 100; nothing is rounded to a neighbour, so 70 becomes 100 and not 67.
  const struct {
    std::optional<int> pref;
    int period;
  } cases[] = {{std::nullopt, 100}, {33, 33}, {50, 50}, {67, 67}, {100, 100}, {150, 150},
               {0, 100},            {-5, 100}, {70, 100}, {1000, 100}};
  // The -999 only labels the missing preference in a failure message; it is never passed to
  // TurboPeriod.
  for (const auto& c : cases) EXPECT_EQ(Keypad1Script::TurboPeriod(c.pref), c.period) << c.pref.value_or(-999);
}

// ---- the fixed keypad in a layout of its own

class FixedKeypadTest : public ControlsFixture {
 protected:
  // A failed ASSERT here makes the test framework skip the test body, so the tests can use keypad
  // without checking it for null.
  void SetUp() override {
    ControlsFixture::SetUp();
    ASSERT_TRUE(Load("FixedKeypadScene"));
    keypad = Named("Keypad").GetComponent<Keypad1Script>();
    ASSERT_NE(keypad, nullptr);
    keypad->SetHandler(&handler);
  }
  Keypad1Script* keypad = nullptr;
  RecordingHandler handler{&clock};
};

TEST_F(FixedKeypadTest, EachButtonObjectIsItsGameButton) {
  const struct {
    const char* object;
    const char* button;
  } cases[] = {{"ButtonUp", "Up"},   {"ButtonDown", "Down"},     {"ButtonLeft", "Left"},     {"ButtonRight", "Right"},
               {"ButtonA", "A"},     {"ButtonAB", "AB"},         {"ButtonB", "B"},           {"ButtonABAB", "ABAB"},
               {"ButtonStart", "Start"}, {"ButtonSelect", "Select"}, {"ButtonChangeGame", "Func3"}};
  for (const auto& c : cases) {
    Tap(Named(c.object));
    const std::string b = c.button;
    // Comparing the whole list also shows that a tap reaches no second button.
    EXPECT_EQ(handler.Take(), (Events{"press " + b, "release " + b})) << c.object;
    EXPECT_FALSE(keypad->IsRepeating());
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(FixedKeypadTest, SlidingOffAButtonAndLiftingElsewhereReleasesIt) {
  auto& pointers = engine->Pointers();
  pointers.Press(1, CenterOf(Named("ButtonUp")));
  // The button under the finger after the slide gets no press: the touch stays with the button it
  // began on, and the list holds only Up's two events.
  pointers.Move(1, CenterOf(Named("ButtonChangeGame")));
  pointers.Release(1, {5, 5});
  EXPECT_EQ(handler.Take(), (Events{"press Up", "release Up"}));
}

TEST_F(FixedKeypadTest, TwoFingersOnTwoButtonsHoldBoth) {
  auto& pointers = engine->Pointers();
  pointers.Press(1, CenterOf(Named("ButtonRight")));
  pointers.Press(2, CenterOf(Named("ButtonB")));
  // Both buttons go down before the clock moves, so the single tick at 100 reports the two of
  // them.
  ASSERT_TRUE(Parked(*keypad, clock, 0));
  clock.AdvanceMs(100);
  ASSERT_TRUE(Parked(*keypad, clock, 1));
  pointers.Release(1, CenterOf(Named("ButtonRight")));
  EXPECT_TRUE(keypad->IsRepeating());
  pointers.Release(2, CenterOf(Named("ButtonB")));
  EXPECT_EQ(handler.Take(), (Events{"press Right", "press B", "repeat Right@100", "repeat B@100", "release Right", "release B"}));
}

TEST_F(FixedKeypadTest, DestroyingTheKeypadWithAButtonHeldLeavesNoTick) {
  auto& pointers = engine->Pointers();
  pointers.Press(1, CenterOf(Named("ButtonA")));
  ASSERT_TRUE(Parked(*keypad, clock, 0));
  clock.AdvanceMs(100);
  ASSERT_TRUE(Parked(*keypad, clock, 1));
  EXPECT_EQ(handler.Take(), (Events{"press A", "repeat A@100"}));
  // The timer has to end inside Destroy and not when the memory is freed at the end of the frame,
  // or a tick could still run on a keypad that is going away.
  Named("Keypad").Destroy();
  EXPECT_EQ(clock.Waiters(), 0);  // the timer thread has ended
  Step(50);                       // the keypad's memory goes at the end of this frame
  clock.AdvanceMs(1000);
  pointers.Release(1, CenterOf(Named("ButtonA")));  // the button outlives the keypad
  Step(50);
  EXPECT_TRUE(handler.Take().empty());
}

TEST_F(FixedKeypadTest, LeavingTheSceneWithAKeyHeldLeavesNoTick) {
  engine->SendKey(Stage::KeyEvent{"Up", true, false, -1});  // a key: nothing lets go of it
  ASSERT_TRUE(Parked(*keypad, clock, 0));
  ASSERT_TRUE(Load("KeyDragScene"));
  EXPECT_EQ(clock.Waiters(), 0);
  clock.AdvanceMs(500);
  Step(50);
  // Leaving the scene ends the hold silently: the handler sees neither a repeat nor a release.
  EXPECT_EQ(handler.Take(), (Events{"press Up"}));
}
