#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace KIROCore {

// The one source of time for timers, toasts, animations and frame pacing. The app runs on
// the system clock; tests hand a ManualClock they advance, so nothing waits on the wall clock.
class Clock {
 public:
  static constexpr int64_t TICKS_PER_SECOND = 10'000'000;  // 100-ns ticks
  static constexpr int64_t TICKS_PER_MS = 10'000;

  virtual ~Clock() = default;
  // Monotonic time in 100-ns ticks.
  virtual int64_t NowTicks() const = 0;
  // Blocks until the clock reaches aTicks or aWake() turns true. aWake is checked under the
  // clock's lock: whoever changes what it reads calls NotifyAll() afterwards. Returns true when
  // the deadline was reached, false when aWake ended the wait.
  virtual bool WaitUntil(int64_t aTicks, const std::function<bool()>& aWake) = 0;
  // Wakes every waiter so that it checks its wake condition again.
  virtual void NotifyAll() = 0;

  // The process's steady clock.
  static Clock& System();
};

// Steady wall clock.
class SystemClock final : public Clock {
 public:
  int64_t NowTicks() const override;
  bool WaitUntil(int64_t aTicks, const std::function<bool()>& aWake) override;
  void NotifyAll() override;

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
};

// A clock that moves only when told to; waiters wake as it passes their deadlines.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t aStartTicks = 0) : _now(aStartTicks) {}
  int64_t NowTicks() const override;
  bool WaitUntil(int64_t aTicks, const std::function<bool()>& aWake) override;
  void NotifyAll() override;
  void Advance(int64_t aTicks);
  void AdvanceMs(int64_t aMs) { Advance(aMs * TICKS_PER_MS); }
  // Number of threads blocked in WaitUntil; tests use it to know a timer thread is parked.
  int Waiters() const;

 private:
  mutable std::mutex _mutex;
  std::condition_variable _cv;
  int64_t _now;
  int _waiters = 0;
};

}  // namespace KIROCore
