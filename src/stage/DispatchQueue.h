#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace Stage {

// Work handed to the UI thread from any other thread; the engine runs it at the start of
// each frame, in the order posted, each item guarded.
class DispatchQueue {
 public:
  using Work = std::function<void()>;
  // Called after each post (the engine wakes its frame wait).
  void SetOnPost(std::function<void()> aWake) { _wake = std::move(aWake); }
  void Post(Work aWork);
  // Runs what was posted before the call; returns how many ran.
  size_t RunAll();
  bool Empty() const;

 private:
  mutable std::mutex _mutex;
  std::vector<Work> _work;
  std::function<void()> _wake;
};

}  // namespace Stage
