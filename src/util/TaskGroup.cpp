/*
 * Runs each action on its own thread and keeps the thread in a list until it is joined. Run first
 * joins tasks that have finished, then starts the new one; its future yields true if the action
 * returned and false if it threw or no thread could start. The list is guarded by _mutex, while
 * the done flags are shared with the threads.
 */
#include "util/TaskGroup.h"

#include <exception>
#include <string>
#include <system_error>

#include "util/base/MyLog.h"

namespace KIROCore {

TaskGroup::~TaskGroup() { JoinAll(); }

std::shared_future<bool> TaskGroup::Run(std::function<void()> aAction, std::function<void(bool)> aOnDone) {
  reapFinished();
  auto promise = std::make_shared<std::promise<bool>>();
  std::shared_future<bool> result = promise->get_future().share();
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Held until the task is in the list, so a task that calls back into the group at once waits
  // here and finds its own entry.
  std::lock_guard lock(_mutex);
  Task task;
  task.done = done;
  try {
    // The lambda does not capture the group, and promise and done are shared, so a detached thread
    // can still finish after the group is gone.
    task.thread = std::thread([action = std::move(aAction), onDone = std::move(aOnDone), promise, done] {
      bool ok = true;
      try {
        action();
      } catch (const std::exception& e) {
        MyLog::logException(e);
        ok = false;
      } catch (...) {
        MyLog::error("TaskUtils: a task threw something that is not an exception");
        ok = false;
      }
      if (onDone) {
        try {
          onDone(ok);
        } catch (const std::exception& e) {
          MyLog::logException(e);
        } catch (...) {
          MyLog::error("TaskUtils: a task's completion threw something that is not an exception");
        }
      }
      // Whoever has waited on the future therefore no longer finds this task counted by Pending.
      done->store(true);  // before the caller can see the result
      promise->set_value(ok);
    });
  } catch (const std::system_error& e) {
    MyLog::error(std::string("TaskUtils: no thread for a task: ") + e.what());
    promise->set_value(false);
    return result;
  }
  _tasks.push_back(std::move(task));
  return result;
}

void TaskGroup::reapFinished() {
  std::list<Task> finished;
  {
    std::lock_guard lock(_mutex);
    for (auto it = _tasks.begin(); it != _tasks.end();) {
      auto next = std::next(it);
      // A thread cannot join itself, so a task calling Run leaves its own entry alone.
      if (it->done->load() && it->thread.get_id() != std::this_thread::get_id())
        finished.splice(finished.end(), _tasks, it);
      it = next;
    }
  }
  // Joined outside the lock, so that waiting for a thread to end does not block other users of the
  // group.
  for (Task& t : finished)
    if (t.thread.joinable()) t.thread.join();
}

void TaskGroup::JoinAll() {
  const auto self = std::this_thread::get_id();
  // Tasks may start further tasks while they are being joined, so the list is taken again until it
  // holds nothing but the calling thread's own entry.
  for (;;) {
    std::list<Task> taken;
    {
      std::lock_guard lock(_mutex);
      for (auto it = _tasks.begin(); it != _tasks.end();) {
        auto next = std::next(it);
        if (it->thread.get_id() != self) taken.splice(taken.end(), _tasks, it);
        it = next;
      }
    }
    if (taken.empty()) break;
    for (Task& t : taken)
      if (t.thread.joinable()) t.thread.join();
  }
  // A group destroyed by one of its own tasks lets that thread run to its end on its own.
  std::lock_guard lock(_mutex);
  for (Task& t : _tasks)
    if (t.thread.joinable()) t.thread.detach();
  _tasks.clear();
}

int TaskGroup::Pending() const {
  std::lock_guard lock(_mutex);
  int n = 0;
  for (const Task& t : _tasks) n += t.done->load() ? 0 : 1;
  return n;
}

}  // namespace KIROCore
