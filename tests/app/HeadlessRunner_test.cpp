#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/RunOptions.h"
#include "util/base/MyLog.h"

namespace {

// What a run printed, gathered in memory.
class Output {
 public:
  Output() : _file(open_memstream(&_data, &_size)) {}
  ~Output() {
    if (_file) std::fclose(_file);
    std::free(_data);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  FILE* file() { return _file; }
  std::string text() {
    std::fflush(_file);
    return std::string(_data, _size);
  }

 private:
  char* _data = nullptr;
  size_t _size = 0;
  FILE* _file;
};

TEST(HeadlessRunner, TheLogSinksOfARunEndWithIt) {
  Output out, err;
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
