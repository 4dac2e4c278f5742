/*
 * Tasks are started in a TaskGroup, or without naming one, and the tests check how their outcome
 * comes back and who waits for them. A task's result reaches the caller through a completion
 * callback and a future, and its exception ends up in the error log. Atomic flags hold tasks back
 * so that joining is tested while they are still running.
 */
#include "util/TaskUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "util/base/MyLog.h"

using KIROCore::TaskGroup;
using KIROCore::TaskUtils;

namespace {

// Collects error messages, which tasks may log from other threads, hence the mutex. The sink
// captures this, so the destructor has to remove it.
struct ErrorLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  ErrorLog() {
    KIROCore::MyLog::SetErrorFunc([this](const std::string& m) {
      std::lock_guard lock(mutex);
      lines.push_back(m);
    });
  }
  ~ErrorLog() { KIROCore::MyLog::SetErrorFunc(nullptr); }
};

}  // namespace

TEST(TaskUtils, ReportsSuccessAndFailureToTheCaller) {
  ErrorLog log;
  TaskGroup group;
  struct Case {
    const char* name;
    std::function<void()> action;
    bool ok;
    const char* logged;  // nullptr: nothing logged
  };
  const Case cases[] = {
      {"returns", [] {}, true, nullptr},
      {"throws an error", [] { throw std::runtime_error("disk full"); }, false, "disk full"},
      {"throws something else", [] { throw 42; }, false, "not an exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // -1 marks a completion that was not called, which neither 0 nor 1 could show.
    std::atomic<int> reported{-1};
    auto result = TaskUtils::DoAsync(group, c.action, [&](bool ok) { reported = ok ? 1 : 0; });
    EXPECT_EQ(result.get(), c.ok);
    EXPECT_EQ(reported.load(), c.ok ? 1 : 0);  // the completion ran before the future was set
    std::lock_guard lock(log.mutex);
    if (c.logged) {
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
      log.lines.clear();
    } else {
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

// The owner's group joins its tasks before the owner's state goes away.
TEST(TaskUtils, OwnerWaitsForItsTasksWhenDestroyed) {
  struct Owner {
    std::vector<int> results;  // written by the tasks
    std::mutex mutex;
    TaskGroup tasks;  // last member: destroyed (and joined) first
  };
  std::atomic<bool> release{false};
  std::atomic<int> finished{0};
  auto owner = std::make_unique<Owner>();
  for (int i = 0; i < 8; i++) {
    TaskUtils::DoAsync(owner->tasks, [&, i, o = owner.get()] {
      while (!release.load()) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard lock(o->mutex);
      o->results.push_back(i);
      finished++;
    });
  }
  // No task can pass its loop while release is false, so all eight are certain to be pending here.
  EXPECT_EQ(owner->tasks.Pending(), 8);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    release = true;
  });
  owner->tasks.JoinAll();
  EXPECT_EQ(finished.load(), 8);
  EXPECT_EQ(owner->results.size(), 8u);
  EXPECT_EQ(owner->tasks.Pending(), 0);
  releaser.join();

  // Destroying the owner with tasks still running waits for them, also for tasks they start.
  release = false;
  finished = 0;
  // reset() empties the unique_ptr before it destroys the Owner, so the task keeps the raw pointer
  // o. Its inner task starts while the group is already being joined, and both must have finished
  // when reset() returns: 1 + 1 = 2.
  TaskUtils::DoAsync(owner->tasks, [&, o = owner.get()] {
    while (!release.load()) std::this_thread::yield();
    TaskUtils::DoAsync(o->tasks, [&] { finished++; });
    finished++;
  });
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    release = true;
  });
  owner.reset();
  EXPECT_EQ(finished.load(), 2);
  late.join();
}

TEST(TaskUtils, ProcessGroupIsJoinedOnRequest) {
  std::atomic<int> done{0};
  for (int i = 0; i < 20; i++)
    TaskUtils::DoAsync([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      done++;
    });
  // The tasks hold references to done, so they must end before this function does.
  TaskUtils::JoinAll();
  EXPECT_EQ(done.load(), 20);
}

TEST(TaskUtils, FinishedTasksAreReapedAsNewOnesStart) {
  TaskGroup group;
  // Each task is waited for singly and nothing calls JoinAll, so the count has to fall to 0 by
  // itself.
  for (int i = 0; i < 200; i++) group.Run([] {}).wait();
  EXPECT_EQ(group.Pending(), 0);
}
