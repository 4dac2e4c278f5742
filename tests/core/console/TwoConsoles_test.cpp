// Two consoles on two threads of one process share no state: each delivers exactly the
// frames and sound it delivers alone. The ThreadSanitizer build of ./test.sh runs this too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/console/NES.h"
#include "game/GameButton.h"
#include "snapshot/SnapshotFixture.h"
#include "util/base/MyLog.h"

namespace {

struct Outcome {
  std::vector<uint64_t> frames;
  uint64_t sound = 1469598103934665603ull;
  long pairs = 0;
  bool refusedDamage = false;
  bool resumed = false;
  bool operator==(const Outcome&) const = default;
};

// Plays a game with a few presses on joypad 1; halfway it takes a snapshot and resumes from
// it, and it is handed a damaged snapshot, which it refuses with a log line.
Outcome play(const std::string& aGame, const std::shared_ptr<const GameCore::IGameFiles>& aGames, int aFrames) {
  Outcome o;
  GameCore::OPTS opts;
  opts.onFrame = [&o](const uint32_t* f) { o.frames.push_back(SnapTest::Fnv(f, 256 * 240 * sizeof(uint32_t))); };
  opts.onAudioSample = [&o](double l, double r) {
    const double lr[2] = {l, r};
    o.sound = SnapTest::Fnv(lr, sizeof lr, o.sound);
    o.pairs++;
  };
  NesCore::NES nes(opts, aGames);
  nes.loadROM(aGame);
  for (int i = 0; i < aFrames && !nes.isCrash; i++) {
    if (i == aFrames / 2) {
      o.refusedDamage = !nes.FromBytes({1, 2, 3});
      o.resumed = nes.FromBytes(nes.ToBytes());
    }
    if (i % 40 == 20) nes.buttonDown(0, GameCore::Start);
    if (i % 40 == 25) nes.buttonUp(0, GameCore::Start);
    nes.frame(false);
  }
  return o;
}

TEST(TwoConsoles, OnTwoThreadsGiveTheFramesOfEachAlone) {
  const std::string roms = std::string(PELINOR_TEST_ROMS) + "/ppu";
  const auto games = std::make_shared<const SnapTest::TestGames>(std::vector<std::string>{roms});
  std::vector<std::pair<std::string, std::string>> pairs = {{"own.nes", "own4.nes"}, {"own1.nes", "own1.nes"}};
  if (std::filesystem::exists(roms + "/spritecans.nes")) pairs.push_back({"spritecans.nes", "own5.nes"});
  constexpr int FRAMES = 60;
  std::atomic<int> logged{0};
  const KIROCore::MyLog::Scope log([&](const std::string&) { logged++; }, [&](const std::string&) { logged++; });
  for (const auto& [first, second] : pairs) {
    const Outcome firstAlone = play(first, games, FRAMES);
    const Outcome secondAlone = play(second, games, FRAMES);
    ASSERT_EQ(firstAlone.frames.size(), static_cast<size_t>(FRAMES)) << first;
    EXPECT_TRUE(firstAlone.refusedDamage && firstAlone.resumed) << first;
    Outcome firstBeside, secondBeside;
    std::thread a([&] { firstBeside = play(first, games, FRAMES); });
    std::thread b([&] { secondBeside = play(second, games, FRAMES); });
    a.join();
    b.join();
    EXPECT_EQ(firstBeside, firstAlone) << first << " beside " << second;
    EXPECT_EQ(secondBeside, secondAlone) << second << " beside " << first;
  }
  EXPECT_GE(logged, static_cast<int>(4 * pairs.size()));  // each refused snapshot was logged
}

}  // namespace
