#include "util/ThreadTimer.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "util/base/MyLog.h"

namespace KIROCore {

// Shared by the timer and its loop thread, so the loop never outlives what it touches even
// when the owner is destroyed from inside a tick.
struct ThreadTimer::State {
  std::function<void()> action;
  Clock* clock;
  std::atomic<int64_t> period;
  std::atomic<bool> alive{false};
  std::atomic<uint64_t> epoch{0};  // raised by a Resume that revives a loop still running
  std::atomic<uint64_t> ticks{0};

  std::mutex mutex;  // guards running and thread
  std::condition_variable ended;
  bool running = false;  // a loop thread has not yet decided to end
  std::thread thread;
};

namespace {

thread_local ThreadTimer::State* t_loopOf = nullptr;

void runLoop(const std::shared_ptr<ThreadTimer::State>& aState) {
  ThreadTimer::State& s = *aState;
  t_loopOf = &s;
  Clock& clock = *s.clock;
  uint64_t epoch = s.epoch.load();
  int64_t deadline = clock.NowTicks();
  for (;;) {
    if (s.alive.load()) {
      clock.WaitUntil(deadline, [&] { return !s.alive.load() || s.epoch.load() != epoch; });
    }
    if (!s.alive.load()) {
      std::lock_guard lock(s.mutex);
      if (!s.alive.load()) {  // not resumed meanwhile: this loop ends here
        s.running = false;
        s.ended.notify_all();
        break;
      }
    }
    if (s.epoch.load() != epoch) {  // paused and resumed: pace afresh from now
      epoch = s.epoch.load();
      deadline = clock.NowTicks();
      continue;
    }
    const int64_t period = s.period.load();
    if (clock.NowTicks() - deadline > ThreadTimer::RESYNC_PERIODS * period) deadline = clock.NowTicks();
    try {
      s.action();
    } catch (const std::exception& e) {
      MyLog::logException(e);
    } catch (...) {
      MyLog::error("ThreadTimer: a tick threw something that is not an exception");
    }
    s.ticks.fetch_add(1);
    deadline += s.period.load();
  }
  t_loopOf = nullptr;
}

}  // namespace

ThreadTimer::ThreadTimer(std::function<void()> aMainLoop, float aLoopInSec, Clock& aClock)
    : _state(std::make_shared<State>()) {
  _state->action = std::move(aMainLoop);
  _state->clock = &aClock;
  const float ticks = aLoopInSec * static_cast<float>(Clock::TICKS_PER_SECOND);
  _state->period = ticks >= 1.0f ? static_cast<int64_t>(ticks) : 1;
}

ThreadTimer::~ThreadTimer() {
  Stop();
  std::lock_guard lock(_state->mutex);
  // Destroyed from inside its own tick: the loop ends after it, holding the shared state.
  if (_state->thread.joinable()) _state->thread.detach();
}

void ThreadTimer::Resume() {
  State& s = *_state;
  std::thread old;
  {
    std::lock_guard lock(s.mutex);
    if (s.alive.load()) return;
    s.alive = true;
    if (s.running) {
      s.epoch.fetch_add(1);
    } else {
      old = std::move(s.thread);
      s.running = true;
      s.thread = std::thread(runLoop, _state);
    }
  }
  s.clock->NotifyAll();
  if (old.joinable()) old.join();  // it has left its loop already
}

void ThreadTimer::Pause() {
  _state->alive = false;
  _state->clock->NotifyAll();
}

void ThreadTimer::Stop() {
  State& s = *_state;
  Pause();
  if (t_loopOf == &s) return;
  std::thread t;
  {
    std::unique_lock lock(s.mutex);
    s.ended.wait(lock, [&] { return !s.running; });
    t = std::move(s.thread);
  }
  if (t.joinable()) t.join();
}

bool ThreadTimer::IsAlive() const { return _state->alive.load(); }

void ThreadTimer::SetPeriodTicks(int64_t aTicks) { _state->period = aTicks >= 1 ? aTicks : 1; }

int64_t ThreadTimer::PeriodTicks() const { return _state->period.load(); }

uint64_t ThreadTimer::TickCount() const { return _state->ticks.load(); }

}  // namespace KIROCore
