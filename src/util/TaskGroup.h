#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace KIROCore {

// Background tasks that belong to one owner: each runs once on a thread of its own, and the
// group joins every thread it started before it is destroyed, so no task outlives what it
// touches. An exception that escapes a task is logged and reported as its failure.
class TaskGroup {
 public:
  TaskGroup() = default;
  ~TaskGroup();
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  // Starts aAction on a new thread and returns at once. The future turns true when the action
  // returned and false when it threw (the error is logged); aOnDone, when given, is called
  // with the same value on the task's thread after the action.
  std::shared_future<bool> Run(std::function<void()> aAction, std::function<void(bool)> aOnDone = {});
  // Waits for every task, also those started by tasks meanwhile. From inside one of the
  // group's own tasks it waits for the others only.
  void JoinAll();
  // Tasks started and not yet finished.
  int Pending() const;

 private:
  struct Task {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void reapFinished();

  mutable std::mutex _mutex;
  std::list<Task> _tasks;
};

}  // namespace KIROCore
