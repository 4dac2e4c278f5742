#pragma once
// A folder of a test's own below the build folder, removed with the object: every run and
// every test process gets its own, so runs side by side never meet and nothing is left behind.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace PelinorTest {

class TestFolder {
 public:
  explicit TestFolder(const std::string& aName) {
    static std::atomic<int> counter{0};
    _path = std::filesystem::path(PELINOR_BINARY_DIR) / "test-tmp" /
            (aName + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    Create(_path);
  }
  // Creates aPath with its parents. Another test process may remove the shared parent between
  // its creation and ours: then it tries again. Throws when it cannot.
  static void Create(const std::filesystem::path& aPath) {
    for (int attempt = 0;; attempt++) {
      std::error_code ec;
      std::filesystem::create_directories(aPath, ec);
      if (!ec || attempt == 10) {
        if (ec) throw std::filesystem::filesystem_error("cannot create the test folder", aPath, ec);
        break;
      }
    }
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
    // The shared parent goes too once the last folder in it is gone.
    std::filesystem::remove(_path.parent_path(), ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }
  std::string dir() const { return _path.string(); }
  std::string file(const std::string& aName) const { return (_path / aName).string(); }

 private:
  std::filesystem::path _path;
};

}  // namespace PelinorTest
