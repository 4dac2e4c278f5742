/*
 * Checks that WaitUntil returns true once the deadline is reached and false when its stop
 * condition ends the wait.
 */
#include "util/base/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using KIROCore::ManualClock;

TEST(ManualClock, WaiterWakesWhenTheClockPassesItsDeadlineOrWhenWoken) {
  ManualClock clock;
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = clock.WaitUntil(100, nullptr) ? 1 : 0; });
  while (clock.Waiters() == 0) std::this_thread::yield();
  // One tick short of the deadline of 100, so the waiter has stored nothing.
  clock.Advance(99);
  EXPECT_EQ(result.load(), -1);
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result.load(), 1);

  std::atomic<bool> stop{false};
  std::thread stopped([&] { result = clock.WaitUntil(1'000'000, [&] { return stop.load(); }) ? 1 : 0; });
  while (clock.Waiters() == 0) std::this_thread::yield();
  stop = true;
  // The flag is set first, so the woken waiter finds its condition true.
  clock.NotifyAll();
  stopped.join();
  EXPECT_EQ(result.load(), 0);
}

TEST(SystemClock, DeadlineInThePastReturnsAtOnce) {
  auto& clock = KIROCore::Clock::System();
  EXPECT_TRUE(clock.WaitUntil(clock.NowTicks() - 1, nullptr));
  EXPECT_GT(clock.NowTicks(), 0);
}
