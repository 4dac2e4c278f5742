#pragma once
#include <functional>
#include <string>

namespace Stage {

// Runs one step of work (a life event, a listener, a timer tick, a task) so that an exception
// escaping it is logged as an error and ends that step only.
class SafeCall {
 public:
  // True when aWork returned normally.
  static bool Run(const char* aWhat, const std::function<void()>& aWork);
};

}  // namespace Stage
