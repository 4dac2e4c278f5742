/*
 * Checks that a headless run which asks for logging and fails to load its cartridge leaves no log
 * sink behind: messages logged afterwards must not reach the error stream of that run.
 */
#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <string>

#include "app/MemoryOutput.h"
#include "app/RunOptions.h"
#include "util/base/MyLog.h"

namespace {

TEST(HeadlessRunner, TheLogSinksOfARunEndWithIt) {
  PelinorTest::MemoryOutput out, err;
  Pelinor::RunOptions o;
  o.rom = "/nonexistent/game.nes";
  o.log = true;
  KIROCore::MyLog::Scope mine(nullptr, nullptr);
  EXPECT_EQ(Pelinor::HeadlessRunner::Run(o, out.file(), err.file()), Pelinor::HeadlessRunner::EXIT_LOAD_FAILED);
  KIROCore::MyLog::log("after the run");
  KIROCore::MyLog::error("after the run");
  EXPECT_EQ(err.text().find("after the run"), std::string::npos) << err.text();
}

}  // namespace
