#pragma once
// Helpers for the snapshot tests: a console that hashes everything it delivers, the games
// folder, and a small cartridge of our own that moves its picture and plays a tone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/console/CartridgeBuilder.h"
#include "core/console/NES.h"
#include "snapshot/CompressUtils.h"
#include "util/Bytes.h"
#include "util/GameSetting.h"

namespace SnapTest {

using KIROCore::Bytes;

inline uint64_t Fnv(const void* aData, size_t aSize, uint64_t aHash = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(aData);
  for (size_t i = 0; i < aSize; i++) aHash = (aHash ^ p[i]) * 1099511628211ull;
  return aHash;
}

// What one frame delivered: the picture and every sound pair since the frame before.
struct FrameRecord {
  uint64_t picture = 0;
  uint64_t sound = 0;
  int pairs = 0;
  bool operator==(const FrameRecord&) const = default;
};

// A console whose callbacks hash the pictures and sample pairs it hands out.
class Machine {
 public:
  Machine() : nes(makeOpts()) {}

  // Runs n frames and returns what each delivered.
  std::vector<FrameRecord> Run(int aFrames) {
    std::vector<FrameRecord> out;
    for (int i = 0; i < aFrames; i++) {
      _current = FrameRecord{};
      nes.frame(false);
      out.push_back(_current);
    }
    return out;
  }

  NesCore::NES nes;

 private:
  GameCore::OPTS makeOpts() {
    GameCore::OPTS o;
    o.onFrame = [this](const uint32_t* aFrame) { _current.picture = Fnv(aFrame, 61440 * sizeof(uint32_t)); };
    o.onAudioSample = [this](double aLeft, double aRight) {
      const double lr[2] = {aLeft, aRight};
      _current.sound = Fnv(lr, sizeof lr, _current.sound);
      _current.pairs++;
    };
    return o;
  }
  FrameRecord _current;
};

inline Bytes Inflate(const Bytes& aData) {
  auto raw = KIROCore::CompressUtils::Decompress(aData, 64u << 20);
  return raw ? *raw : Bytes{};
}

inline Bytes Deflate(const Bytes& aData) { return KIROCore::CompressUtils::Compress(aData); }

// A cartridge that turns on the picture and a square tone, then counts frames in its
// vertical-blank handler, scrolling the picture and changing the pitch with the count.
inline Bytes OwnCartridge(int aMapper = 0) {
  PelinorTest::CartridgeBuilder b;
  b.mapper = aMapper;
  b.prg = {
      0x78, 0xD8, 0xA2, 0xFF, 0x9A,  // sei; cld; ldx #$ff; txs
      0xA9, 0x80, 0x8D, 0x00, 0x20,  // lda #$80; sta $2000 (vertical-blank interrupt on)
      0xA9, 0x1E, 0x8D, 0x01, 0x20,  // lda #$1e; sta $2001 (picture and sprites on)
      0xA9, 0x0F, 0x8D, 0x15, 0x40,  // lda #$0f; sta $4015
      0xA9, 0xBF, 0x8D, 0x00, 0x40,  // lda #$bf; sta $4000
      0xA9, 0x50, 0x8D, 0x02, 0x40,  // lda #$50; sta $4002
      0xA9, 0x01, 0x8D, 0x03, 0x40,  // lda #$01; sta $4003
      0xE6, 0x10, 0x4C, 0x23, 0x80,  // loop: inc $10; jmp loop
      0xE6, 0x11, 0xA5, 0x11,        // nmi: inc $11; lda $11
      0x8D, 0x05, 0x20, 0x8D, 0x05, 0x20, 0x8D, 0x02, 0x40,  // sta $2005 twice; sta $4002
      0x40,                                                  // rti
  };
  b.resetVector = 0x8000;
  b.nmiVector = 0x8028;
  b.irqVector = 0x8028;
  return b.build();
}

// A games folder for the test; the console reads cartridges from it while the object lives.
class GameFolder {
 public:
  explicit GameFolder(std::string aDir) : dir(std::move(aDir)) { GameCore::GameSetting::SetRomRootOverride(dir); }
  ~GameFolder() { GameCore::GameSetting::SetRomRootOverride(std::nullopt); }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // A fresh folder under the test temporary directory holding our own cartridge.
  static std::string OwnGames() {
    const std::filesystem::path d = std::filesystem::path(testing::TempDir()) / "pelinor_snapshot_games";
    std::filesystem::create_directories(d);
    const std::vector<std::pair<const char*, int>> carts = {
        {"own.nes", 0}, {"own1.nes", 1}, {"own3.nes", 3}, {"own4.nes", 4}, {"own5.nes", 5}};
    for (const auto& [name, mapper] : carts) {
      const Bytes rom = OwnCartridge(mapper);
      std::ofstream(d / name, std::ios::binary).write(reinterpret_cast<const char*>(rom.data()), rom.size());
    }
    return d.string();
  }

  std::string dir;
};

inline bool Exists(const std::string& aPath) { return std::filesystem::exists(aPath); }

}  // namespace SnapTest
