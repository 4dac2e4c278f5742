/*
 * Checks the path, folder and file deletion helpers, and the SHA-1 hash, against fixed tables and
 * a temporary folder. The path functions work on strings alone, so their cases need no files. The
 * file tests pin down how each failure is reported: VerifyDir and TryDeleteFile log it, while
 * CreateFolderIfNeed and GetFiles throw. ErrorLog catches the logged lines so that tests can count
 * them.
 */
#include "util/FolderUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "util/HashUtils.h"
#include "util/IOUtils.h"
#include "util/base/MyLog.h"

using KIROCore::FolderUtils;
using KIROCore::IOUtils;
namespace fs = std::filesystem;

namespace {

// Collects what is logged as an error while it lives.
struct ErrorLog {
  std::vector<std::string> lines;
  ErrorLog() {
    // The function keeps a pointer to this object, so the object must stay where it is while it is
    // installed.
    KIROCore::MyLog::SetErrorFunc([this](const std::string& m) { lines.push_back(m); });
  }
  // Unsets the error function rather than restoring an earlier one, so keep just one ErrorLog
  // alive at a time.
  ~ErrorLog() { KIROCore::MyLog::SetErrorFunc(nullptr); }
};

// The stream is a temporary and closes at once, so the file is complete on return. The parent
// folder must exist, or no file appears and nothing is reported.
void touch(const std::string& aPath) { std::ofstream(aPath) << "x"; }

bool runningAsRoot() { return ::geteuid() == 0; }

class FileHelpers : public PelinorTest::TempDir {};

}  // namespace

TEST(FolderUtils, FileNamesAndExtensions) {
  struct Case {
    std::string path, name, noExtension, extension;
  };
  // In every row, name equals noExtension followed by extension. Only the last dot splits:
  // "mario.nes.jpg" gives "mario.nes" and ".jpg".
  const Case cases[] = {
      {"/data/roms/2048.nes", "2048.nes", "2048", ".nes"},
      {"/pictures/mario.nes.jpg", "mario.nes.jpg", "mario.nes", ".jpg"},
      {"mario.nes", "mario.nes", "mario", ".nes"},
      {"roms/mario.nes.png", "mario.nes.png", "mario.nes", ".png"},  // a game's picture is no game
      {"roms/mario.NES", "mario.NES", "mario", ".NES"},              // case is kept: no game either
      {"/data/README", "README", "README", ""},
      {"/data/roms/", "", "", ""},
      {"/a.b/file", "file", "file", ""},       // a dot in a folder name is no extension
      {"/data/.nes", ".nes", ".nes", ""},      // a leading dot starts no extension
      {"/data/.hidden.png", ".hidden.png", ".hidden", ".png"},
      {"/data/name.", "name.", "name", "."},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderUtils::GetFileNameInPath(c.path), c.name) << c.path;
    EXPECT_EQ(FolderUtils::GetFileNameInPathNoExtension(c.path), c.noExtension) << c.path;
    EXPECT_EQ(FolderUtils::GetExtension(c.path), c.extension) << c.path;
  }
  EXPECT_EQ(FolderUtils::Separator(), "/");
}

TEST_F(FileHelpers, VerifyDirCreatesParentsAndLeavesExistingFoldersAlone) {
  ErrorLog log;
  const std::string deep = path("a/b/c");
  FolderUtils::VerifyDir(deep);
  EXPECT_TRUE(fs::is_directory(deep));
  // This file would vanish if the second VerifyDir emptied or recreated the folder.
  touch(deep + "/keep");
  FolderUtils::VerifyDir(deep);  // existing: nothing changes, nothing is logged
  EXPECT_TRUE(fs::exists(deep + "/keep"));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(FolderUtils::Exists(deep));
  EXPECT_FALSE(FolderUtils::Exists(path("missing")));
  EXPECT_FALSE(FolderUtils::Exists(deep + "/keep"));  // a file is not a folder
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(FileHelpers, FolderFailuresAreLoggedOrThrownAsSpecified) {
  ErrorLog log;
  touch(path("file"));
  // "file" is a regular file, so no folder can be made below it, whatever the user's rights are.
  FolderUtils::VerifyDir(path("file/sub"));  // a file is in the way
  ASSERT_EQ(log.lines.size(), 1u);
  // With start position 0, rfind can match only at the beginning, which makes this a prefix test.
  EXPECT_EQ(log.lines[0].rfind("ex004: ", 0), 0u) << log.lines[0];
  EXPECT_THROW(FolderUtils::CreateFolderIfNeed(path("file/sub")), fs::filesystem_error);
  EXPECT_NO_THROW(FolderUtils::CreateFolderIfNeed(path("new/one")));
  EXPECT_NO_THROW(FolderUtils::CreateFolderIfNeed(path("new/one")));
  EXPECT_TRUE(fs::is_directory(path("new/one")));
  EXPECT_THROW(FolderUtils::GetFiles(path("missing")), fs::filesystem_error);
}

TEST_F(FileHelpers, GetFilesListsFilesOnly) {
  for (const char* n : {"2048.nes", "2048.nes.png", "mario.NES"}) touch(path(n));
  // A folder with a game's extension shows that entries are chosen by kind and not by name.
  fs::create_directories(path("sub.nes"));
  std::vector<std::string> files = FolderUtils::GetFiles(dir.string());
  // A directory is listed in no fixed order, so sort before comparing. The results are whole
  // paths, not bare names.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{path("2048.nes"), path("2048.nes.png"), path("mario.NES")}));
  EXPECT_TRUE(FolderUtils::GetFiles(path("sub.nes")).empty());
}

TEST_F(FileHelpers, TryDeleteFile) {
  ErrorLog log;
  touch(path("game.nes"));
  EXPECT_TRUE(IOUtils::TryDeleteFile(path("game.nes")));
  EXPECT_FALSE(fs::exists(path("game.nes")));
  EXPECT_TRUE(IOUtils::TryDeleteFile(path("game.nes")));  // nothing there: still true
  EXPECT_TRUE(IOUtils::TryDeleteFile(path("no/such/folder/file")));
  EXPECT_TRUE(log.lines.empty());

  fs::create_directories(path("folder"));
  EXPECT_FALSE(IOUtils::TryDeleteFile(path("folder")));  // folders are not deleted
  EXPECT_TRUE(fs::is_directory(path("folder")));
  // The log is never cleared in this test, so counts add up: one line here, two after the locked
  // file.
  EXPECT_EQ(log.lines.size(), 1u);

  // Skipping leaves the test at this point; the checks above have already run.
  if (runningAsRoot()) GTEST_SKIP() << "root ignores folder permissions";
  touch(path("folder/locked"));
  // Deleting a file needs write permission on its folder, not on the file. Read and execute
  // remain, so the check below can still look the file up. The file has to be created before this
  // line.
  fs::permissions(path("folder"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(IOUtils::TryDeleteFile(path("folder/locked")));
  EXPECT_TRUE(fs::exists(path("folder/locked")));
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(HashUtils, Sha1KnownVectorsAsBase64) {
  struct Case {
    KIROCore::Bytes data;
    std::string base64;
  };
  // 56 bytes long: with SHA-1's padding byte and 8-byte length that makes 65, one more than a
  // 64-byte block, so a second block is needed.
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  // Holds each byte value once, which would expose bytes treated as signed. Its 256 bytes fill
  // exactly four blocks, so the padding gets a block of its own.
  KIROCore::Bytes all(256);
  for (int i = 0; i < 256; i++) all[i] = static_cast<uint8_t>(i);
  // A digest has 20 bytes, so each expected text is 28 characters long and ends in a single "=".
  const Case cases[] = {
      {{}, "2jmj7l5rSw0yVb/vlWAYkK/YBwk="},  // da39a3ee...
      {{'a', 'b', 'c'}, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},  // a9993e36...
      {KIROCore::Bytes(two.begin(), two.end()), "hJg+RBw70m66rkqh+VEp5eVGcPE="},
      {KIROCore::Bytes(1000000, 'a'), "NKqXPNTE2qT2Husr260nMWU0AW8="},
      {all, "SRbWvbf3jmgDaYyrMtFYbqRX38g="},
  };
  // The size printed on failure identifies the row, since all five inputs differ in length.
  for (const Case& c : cases) EXPECT_EQ(KIROCore::HashUtils::Hash(c.data), c.base64) << c.data.size();
}
