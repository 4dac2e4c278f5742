#include "util/ThreadTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "util/base/MyLog.h"
#include "util/base/Clock.h"

using KIROCore::Clock;
using KIROCore::ManualClock;
using KIROCore::ThreadTimer;

namespace {

constexpr int64_t MS = Clock::TICKS_PER_MS;

// Spins (yielding) until aDone holds; a wall-clock bound only keeps a broken timer from
// hanging the test, it never decides a result.
template <class F>
bool eventually(F aDone) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!aDone()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::yield();
  }
  return true;
}

// A timer on a manual clock whose action records the clock time of each tick and then
// takes aWorkMs of clock time itself.
struct Rig {
  ManualClock clock;
  std::mutex mutex;
  std::vector<int64_t> starts;
  int64_t workMs;
  std::unique_ptr<ThreadTimer> timer;

  explicit Rig(float aPeriodSec, int64_t aWorkMs = 0) : workMs(aWorkMs) {
    timer = std::make_unique<ThreadTimer>(
        [this] {
          {
            std::lock_guard lock(mutex);
            starts.push_back(clock.NowTicks());
          }
          if (workMs) clock.AdvanceMs(workMs);
        },
        aPeriodSec, clock);
  }
  // The timer has run aTicks ticks and waits for its next deadline.
  bool parkedAfter(uint64_t aTicks) {
    return eventually([&] { return timer->TickCount() == aTicks && clock.Waiters() == 1; });
  }
  // Tick start times in milliseconds.
  std::vector<int64_t> times() {
    std::vector<int64_t> ms = rawTimes();
    for (int64_t& t : ms) t /= MS;
    return ms;
  }
  std::vector<int64_t> rawTimes() {
    std::lock_guard lock(mutex);
    return starts;
  }
};

}  // namespace

TEST(ThreadTimer, PeriodFromSecondsAndNoTickBeforeResume) {
  struct Case {
    float seconds;
    int64_t ticks;
  };
  const Case cases[] = {{0.025f, 250000}, {1.0f, 10000000}, {1.0f / 60, 166666}, {0.0f, 1}};
  for (const Case& c : cases) {
    ManualClock clock;
    ThreadTimer timer([] {}, c.seconds, clock);
    EXPECT_EQ(timer.PeriodTicks(), c.ticks) << c.seconds;
    EXPECT_FALSE(timer.IsAlive());
    clock.AdvanceMs(1000);
    EXPECT_EQ(timer.TickCount(), 0u);
    EXPECT_EQ(clock.Waiters(), 0);
  }
}

// The deadline moves by whole periods, so the time the action takes does not add up:
// 0, 25, 50, 75 ms with a 5 ms action and a 25 ms period.
TEST(ThreadTimer, TicksAgainstADriftFreeDeadline) {
  Rig rig(0.025f, 5);
  rig.timer->Resume();
  ASSERT_TRUE(rig.parkedAfter(1));  // the first tick comes at once
  for (uint64_t n = 2; n <= 8; n++) {
    rig.clock.AdvanceMs(19);  // one short of the deadline: nothing
    ASSERT_TRUE(rig.parkedAfter(n - 1));
    rig.clock.AdvanceMs(1);
    ASSERT_TRUE(rig.parkedAfter(n));
  }
  EXPECT_EQ(rig.times(), (std::vector<int64_t>{0, 25, 50, 75, 100, 125, 150, 175}));
  rig.timer->Stop();
}

TEST(ThreadTimer, CatchesUpALittleAndResyncsWhenFarBehind) {
  Rig rig(0.010f);
  rig.timer->Resume();
  ASSERT_TRUE(rig.parkedAfter(1));  // tick at 0, next due at 10
  rig.clock.AdvanceMs(25);          // at 25: the ticks due at 10 and 20 run back to back
  ASSERT_TRUE(rig.parkedAfter(3));
  rig.clock.AdvanceMs(5);  // at 30: the one due at 30
  ASSERT_TRUE(rig.parkedAfter(4));
  rig.clock.AdvanceMs(500);  // a stall far longer than RESYNC_PERIODS: one tick, then afresh
  ASSERT_TRUE(rig.parkedAfter(5));
  rig.clock.AdvanceMs(10);
  ASSERT_TRUE(rig.parkedAfter(6));
  EXPECT_EQ(rig.times(), (std::vector<int64_t>{0, 25, 25, 30, 530, 540}));
}

TEST(ThreadTimer, PeriodInHundredNanosecondTicks) {
  constexpr int64_t FRAME = 166393;  // 60.0988 frames per second
  constexpr int64_t TRIMMED = FRAME + 499;  // 0.3 % slower
  Rig rig(0.025f);
  rig.timer->SetPeriodTicks(FRAME);
  EXPECT_EQ(rig.timer->PeriodTicks(), FRAME);
  rig.timer->Resume();
  ASSERT_TRUE(rig.parkedAfter(1));
  for (int i = 0; i < 600; i++) {
    rig.clock.Advance(FRAME);
    ASSERT_TRUE(rig.parkedAfter(static_cast<uint64_t>(i + 2)));
  }
  // The deadline already set keeps its period; the trimmed one counts from there.
  rig.timer->SetPeriodTicks(TRIMMED);
  rig.clock.Advance(FRAME);
  ASSERT_TRUE(rig.parkedAfter(602));
  rig.clock.Advance(TRIMMED - 1);
  ASSERT_TRUE(rig.parkedAfter(602));
  rig.clock.Advance(1);
  ASSERT_TRUE(rig.parkedAfter(603));
  const std::vector<int64_t> t = rig.rawTimes();
  ASSERT_EQ(t.size(), 603u);
  for (size_t i = 0; i <= 601; i++) ASSERT_EQ(t[i], static_cast<int64_t>(i) * FRAME) << i;  // no drift
  EXPECT_EQ(t[602], 601 * FRAME + TRIMMED);
}

TEST(ThreadTimer, ResumeTwiceStartsOneLoopAndPauseTwiceIsHarmless) {
  Rig rig(0.025f);
  rig.timer->Resume();
  rig.timer->Resume();
  ASSERT_TRUE(rig.parkedAfter(1));
  EXPECT_EQ(rig.clock.Waiters(), 1);
  rig.timer->Pause();
  rig.timer->Pause();
  EXPECT_FALSE(rig.timer->IsAlive());
  ASSERT_TRUE(eventually([&] { return rig.clock.Waiters() == 0; }));  // the loop has ended
  rig.clock.AdvanceMs(100);
  EXPECT_EQ(rig.timer->TickCount(), 1u);
  rig.timer->Resume();  // a new loop ticks at once
  ASSERT_TRUE(rig.parkedAfter(2));
  EXPECT_EQ(rig.times(), (std::vector<int64_t>{0, 100}));
}

TEST(ThreadTimer, AnActionThatPausesItsTimerEndsTheLoop) {
  ManualClock clock;
  std::atomic<int> ticks{0};
  ThreadTimer* self = nullptr;
  ThreadTimer timer([&] { if (++ticks == 3) self->Pause(); }, 0.010f, clock);
  self = &timer;
  timer.Resume();
  ASSERT_TRUE(eventually([&] { return timer.TickCount() == 1; }));
  for (int i = 0; i < 5; i++) {
    const uint64_t before = timer.TickCount();
    clock.AdvanceMs(10);
    ASSERT_TRUE(eventually([&] { return timer.TickCount() > before || !timer.IsAlive(); }));
  }
  timer.Stop();
  EXPECT_EQ(ticks.load(), 3);
}

// A Pause and Resume while the loop is inside its action never leave two loops ticking.
TEST(ThreadTimer, QuickPauseResumeKeepsOneLoop) {
  ManualClock clock;
  std::atomic<int> inside{0}, most{0}, ticks{0};
  std::atomic<bool> hold{true};
  ThreadTimer timer(
      [&] {
        const int now = ++inside;
        int m = most.load();
        while (now > m && !most.compare_exchange_weak(m, now)) {
        }
        if (ticks++ == 0)
          while (hold.load()) std::this_thread::yield();  // the first tick lasts until released
        --inside;
      },
      0.010f, clock);
  timer.Resume();
  ASSERT_TRUE(eventually([&] { return inside.load() == 1; }));
  for (int i = 0; i < 50; i++) {
    timer.Pause();
    timer.Resume();
  }
  hold = false;
  for (int i = 0; i < 20; i++) {
    const uint64_t before = timer.TickCount();
    clock.AdvanceMs(10);
    ASSERT_TRUE(eventually([&] { return timer.TickCount() > before; }));
    EXPECT_LE(clock.Waiters(), 1);
  }
  timer.Stop();
  EXPECT_EQ(most.load(), 1);
  EXPECT_GE(ticks.load(), 20);

  // Many quick pairs from another thread while the clock runs.
  std::thread flipper([&] {
    for (int i = 0; i < 500; i++) {
      timer.Pause();
      timer.Resume();
    }
  });
  for (int i = 0; i < 500; i++) clock.AdvanceMs(10);
  flipper.join();
  timer.Stop();
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(clock.Waiters(), 0);
}

// Stop returns only after the tick in progress has ended.
TEST(ThreadTimer, StopWaitsForTheRunningTick) {
  ManualClock clock;
  std::atomic<bool> entered{false}, release{false};
  std::mutex mutex;
  std::vector<std::string> order;
  auto note = [&](const char* s) {
    std::lock_guard lock(mutex);
    order.push_back(s);
  };
  auto timer = std::make_unique<ThreadTimer>(
      [&] {
        entered = true;
        while (!release.load()) std::this_thread::yield();
        note("tick ended");
      },
      0.010f, clock);
  timer->Resume();
  ASSERT_TRUE(eventually([&] { return entered.load(); }));
  std::thread stopper([&] {
    timer->Stop();
    note("stop returned");
    timer.reset();  // the owner goes away right after
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(order.empty());  // Stop is still waiting
  }
  release = true;
  stopper.join();
  EXPECT_EQ(order, (std::vector<std::string>{"tick ended", "stop returned"}));
}

TEST(ThreadTimer, AThrowingTickIsLoggedAndTheLoopGoesOn) {
  ManualClock clock;
  std::vector<std::string> errors;
  std::mutex mutex;
  KIROCore::MyLog::SetErrorFunc([&](const std::string& m) {
    std::lock_guard lock(mutex);
    errors.push_back(m);
  });
  std::atomic<int> ticks{0};
  {
    ThreadTimer timer([&] { if (++ticks == 1) throw std::runtime_error("bad frame"); }, 0.010f, clock);
    timer.Resume();
    ASSERT_TRUE(eventually([&] { return ticks.load() == 1 && clock.Waiters() == 1; }));
    clock.AdvanceMs(10);
    ASSERT_TRUE(eventually([&] { return ticks.load() == 2 && clock.Waiters() == 1; }));
  }  // destroyed while running: stops and joins
  KIROCore::MyLog::SetErrorFunc(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad frame"), std::string::npos);
}

TEST(ThreadTimer, DestroyedFromItsOwnTick) {
  // The loop may still be finishing after the test returns: its clock and flag stay alive.
  static ManualClock* clock = new ManualClock();
  static std::atomic<bool> gone{false};
  static ThreadTimer* timer = nullptr;
  timer = new ThreadTimer(
      [] {
        delete timer;
        gone = true;
      },
      0.010f, *clock);
  timer->Resume();
  ASSERT_TRUE(eventually([] { return gone.load(); }));
  clock->AdvanceMs(100);
  ASSERT_TRUE(eventually([] { return clock->Waiters() == 0; }));
}
