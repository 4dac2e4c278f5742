#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "util/IResumable.h"
#include "util/base/Clock.h"

namespace KIROCore {

// Calls one action over and over on a thread of its own, paced against a drift-free deadline:
// each tick is due one period after the previous one was due, however long the action took,
// so the average rate is exactly one tick per period. When the loop falls more than
// RESYNC_PERIODS behind (a stalled host), it starts counting afresh from now instead of
// running the missed ticks back to back.
//
// At most one loop runs the action at any time: a Resume that follows a Pause while the old
// loop is still inside its action lets that loop carry on. Stop (and the destructor) waits for
// a tick in progress, so no tick reaches an owner that is being destroyed. An exception that
// escapes the action is logged and ends that tick only. Time comes from the given clock.
class ThreadTimer : public IResumable {
 public:
  static constexpr int RESYNC_PERIODS = 4;

  // A period of aLoopInSec seconds, converted to 100-ns ticks in 32-bit floating point and
  // truncated (0.025 s gives 250000 ticks). Does not tick before Resume.
  ThreadTimer(std::function<void()> aMainLoop, float aLoopInSec, Clock& aClock = Clock::System());
  ~ThreadTimer() override;
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  // Starts ticking at once (the first tick is due now); nothing when already running.
  void Resume() override;
  // The loop ends after the tick in progress; returns at once. Callable from the action.
  void Pause() override;
  // Pause, then wait until the loop has ended. From inside the action it only pauses.
  void Stop();
  bool IsAlive() const;

  // The period in 100-ns ticks (at least 1); a change applies from the next deadline on.
  // 1e7 / 60.0988 = 166393 ticks is the console's own frame rate.
  void SetPeriodTicks(int64_t aTicks);
  int64_t PeriodTicks() const;
  // Ticks run since construction.
  uint64_t TickCount() const;

  struct State;

 private:
  std::shared_ptr<State> _state;
};

}  // namespace KIROCore
