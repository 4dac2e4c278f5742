#pragma once
#include <functional>
#include <future>

#include "util/TaskGroup.h"

namespace KIROCore {

// Slow one-off jobs (snapshot encoding, file input and output) on threads of their own.
class TaskUtils {
 public:
  // Runs aAction once on a new thread of the owner's group and returns at once; the future
  // turns false when the action threw (the error is logged), true when it returned.
  static std::shared_future<bool> DoAsync(TaskGroup& aOwner, std::function<void()> aAction,
                                          std::function<void(bool)> aOnDone = {});
  // The same on the process's own group, which is joined at exit (and by JoinAll).
  static std::shared_future<bool> DoAsync(std::function<void()> aAction, std::function<void(bool)> aOnDone = {});
  // Waits for every task of the process's group; the program calls it before it exits.
  static void JoinAll();

 private:
  static TaskGroup& processGroup();
};

}  // namespace KIROCore
