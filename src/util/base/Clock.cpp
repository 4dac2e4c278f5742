/*
 * Two clocks with the same waiting scheme: a condition variable whose predicate runs under the
 * clock's mutex. SystemClock sleeps until a steady-clock deadline, while ManualClock compares the
 * deadline with a counter that Advance moves.
 */
#include "util/base/Clock.h"

#include <chrono>

namespace KIROCore {

Clock& Clock::System() {
  static SystemClock clock;
  return clock;
}

using Ticks = std::chrono::duration<int64_t, std::ratio<1, Clock::TICKS_PER_SECOND>>;

int64_t SystemClock::NowTicks() const {
  return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool SystemClock::WaitUntil(int64_t aTicks, const std::function<bool()>& aWake) {
  const auto deadline = std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(Ticks(aTicks)));
  std::unique_lock lock(_mutex);
  // An empty aWake makes this a plain sleep; a condition that is true at the deadline still counts
  // as woken.
  const bool woken = _cv.wait_until(lock, deadline, [&] { return aWake && aWake(); });
  return !woken;
}

// Taking the lock, even for nothing, waits out a thread that has checked its condition but is not
// asleep yet; without it that thread could miss the notification.
void SystemClock::NotifyAll() {
  { std::lock_guard lock(_mutex); }
  _cv.notify_all();
}

int64_t ManualClock::NowTicks() const {
  std::lock_guard lock(_mutex);
  return _now;
}

bool ManualClock::WaitUntil(int64_t aTicks, const std::function<bool()>& aWake) {
  std::unique_lock lock(_mutex);
  ++_waiters;
  _cv.notify_all();  // a test waiting for Waiters() to change
  _cv.wait(lock, [&] { return _now >= aTicks || (aWake && aWake()); });
  --_waiters;
  return _now >= aTicks;
}

void ManualClock::NotifyAll() {
  { std::lock_guard lock(_mutex); }
  _cv.notify_all();
}

void ManualClock::Advance(int64_t aTicks) {
  {
    std::lock_guard lock(_mutex);
    _now += aTicks;
  }
  _cv.notify_all();
}

int ManualClock::Waiters() const {
  std::lock_guard lock(_mutex);
  return _waiters;
}

}  // namespace KIROCore
