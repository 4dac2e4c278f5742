#include "util/TaskUtils.h"

namespace KIROCore {

TaskGroup& TaskUtils::processGroup() {
  // Destroyed (and so joined) at exit, before the statics that existed when it was made.
  static TaskGroup group;
  return group;
}

std::shared_future<bool> TaskUtils::DoAsync(TaskGroup& aOwner, std::function<void()> aAction,
                                            std::function<void(bool)> aOnDone) {
  return aOwner.Run(std::move(aAction), std::move(aOnDone));
}

std::shared_future<bool> TaskUtils::DoAsync(std::function<void()> aAction, std::function<void(bool)> aOnDone) {
  return processGroup().Run(std::move(aAction), std::move(aOnDone));
}

void TaskUtils::JoinAll() { processGroup().JoinAll(); }

}  // namespace KIROCore
