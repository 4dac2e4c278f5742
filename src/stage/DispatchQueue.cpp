/*
 * Carries work from the posting threads to the caller of RunAll. The lock covers only the list, so
 * running work may itself post.
 */
#include "stage/DispatchQueue.h"

#include "stage/SafeCall.h"

namespace Stage {

void DispatchQueue::Post(Work aWork) {
  {
    std::lock_guard lock(_mutex);
    _work.push_back(std::move(aWork));
  }
  if (_wake) _wake();
}

size_t DispatchQueue::RunAll() {
  std::vector<Work> run;
  {
    std::lock_guard lock(_mutex);
    // Work posted while these items run lands in the emptied list and waits for the next call.
    run.swap(_work);
  }
  for (auto& w : run) SafeCall::Run("UI task", w);
  return run.size();
}

bool DispatchQueue::Empty() const {
  std::lock_guard lock(_mutex);
  return _work.empty();
}

}  // namespace Stage
