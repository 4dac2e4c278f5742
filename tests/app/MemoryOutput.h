#pragma once
// A FILE* whose output is gathered in memory, for what a run prints.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace PelinorTest {

class MemoryOutput {
 public:
  MemoryOutput() : _file(open_memstream(&_data, &_size)) {}
  ~MemoryOutput() {
    if (_file) std::fclose(_file);
    std::free(_data);
  }
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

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

}  // namespace PelinorTest
