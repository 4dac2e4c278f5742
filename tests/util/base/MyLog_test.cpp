#include "util/base/MyLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using KIROCore::MyLog;

namespace {

TEST(MyLog, SinksReceiveMessagesAndAbsentSinksAreSkipped) {
  MyLog::SetLogFunc(nullptr);
  MyLog::SetErrorFunc(nullptr);
  MyLog::error("nobody listens");
  MyLog::log("nobody listens");
  std::string logged, errored;
  MyLog::SetLogFunc([&](const std::string& m) { logged = m; });
  MyLog::SetErrorFunc([&](const std::string& m) { errored = m; });
  MyLog::log("hello");
  MyLog::logException(std::runtime_error("boom"));
  EXPECT_EQ(logged, "hello");
  EXPECT_NE(errored.find("boom"), std::string::npos);
  MyLog::SetLogFunc(nullptr);
  MyLog::SetErrorFunc(nullptr);
}

TEST(MyLog, AScopeInstallsItsSinksAndPutsBackThePreviousOnes) {
  std::vector<std::string> outer, inner;
  MyLog::Scope first([&](const std::string& m) { outer.push_back(m); }, nullptr);
  {
    MyLog::Scope second([&](const std::string& m) { inner.push_back(m); },
                        [&](const std::string& m) { inner.push_back("error " + m); });
    MyLog::log("a");
    MyLog::error("b");
  }
  MyLog::log("c");
  MyLog::error("nobody listens");
  EXPECT_EQ(inner, (std::vector<std::string>{"a", "error b"}));
  EXPECT_EQ(outer, (std::vector<std::string>{"c"}));
}

// Threads log while another one keeps replacing the sinks; every message reaches one of them
// and nothing races (the ThreadSanitizer build runs this test).
TEST(MyLog, ThreadsLogWhileTheSinksChange) {
  constexpr int THREADS = 4, MESSAGES = 2000;
  std::atomic<int> received{0};
  const auto count = [&](const std::string&) { received++; };
  MyLog::Scope base(count, count);
  std::atomic<bool> done{false};
  // Each of its scopes puts back the base sinks, so a sink is in force at every moment.
  std::thread swapper([&] {
    while (!done) {
      MyLog::Scope scope(count, count);
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> loggers;
  for (int t = 0; t < THREADS; t++)
    loggers.emplace_back([] {
      for (int i = 0; i < MESSAGES; i++) {
        if (i % 2)
          MyLog::log("message");
        else
          MyLog::error("message");
      }
    });
  for (auto& t : loggers) t.join();
  done = true;
  swapper.join();
  EXPECT_EQ(received, THREADS * MESSAGES);
}

}  // namespace
