#pragma once
// Helpers for the snapshot tests: a console that hashes everything it delivers, the games it
// reads, and a small cartridge of our own that moves its picture and plays a tone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/console/CartridgeBuilder.h"
#include "core/console/NES.h"
#include "game/GameFolderFiles.h"
#include "game/IGameFiles.h"
#include "snapshot/CompressUtils.h"
#include "util/base/Bytes.h"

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

inline Bytes Inflate(const Bytes& aData) {
  auto raw = KIROCore::CompressUtils::Decompress(aData, 64u << 20);
  return raw ? *raw : Bytes{};
}

inline Bytes Deflate(const Bytes& aData) { return KIROCore::CompressUtils::Compress(aData); }

// A cartridge that turns on the picture and a square tone, then counts frames in its
// vertical-blank handler, scrolling the picture and changing the pitch with the count.
inline Bytes OwnCartridge(int aMapper = 0, int aChrBanks = 1) {
  PelinorTest::CartridgeBuilder b;
  b.mapper = aMapper;
  b.chrBanks = aChrBanks;
  b.prg = {
      0x78, 0xD8, 0xA2, 0xFF, 0x9A,  // sei; cld; ldx #$ff; txs
      0xAD, 0x02, 0x20,              // lda $2002
      0xA9, 0x3F, 0x8D, 0x06, 0x20,  // lda #$3f; sta $2006
      0xA9, 0x00, 0x8D, 0x06, 0x20,  // lda #$00; sta $2006
      0xA9, 0x0F, 0x8D, 0x07, 0x20,  // four palette colours at $3f00
      0xA9, 0x16, 0x8D, 0x07, 0x20,  //
      0xA9, 0x2A, 0x8D, 0x07, 0x20,  //
      0xA9, 0x12, 0x8D, 0x07, 0x20,  //
      0xA9, 0x80, 0x8D, 0x00, 0x20,  // lda #$80; sta $2000 (vertical-blank interrupt on)
      0xA9, 0x1E, 0x8D, 0x01, 0x20,  // lda #$1e; sta $2001 (picture and sprites on)
      0xA9, 0x0F, 0x8D, 0x15, 0x40,  // lda #$0f; sta $4015
      0xA9, 0xBF, 0x8D, 0x00, 0x40,  // lda #$bf; sta $4000
      0xA9, 0x50, 0x8D, 0x02, 0x40,  // lda #$50; sta $4002
      0xA9, 0x01, 0x8D, 0x03, 0x40,  // lda #$01; sta $4003
      0xE6, 0x10, 0x4C, 0x44, 0x80,  // $8044 loop: inc $10; jmp loop
      0xE6, 0x11, 0xA5, 0x11,        // $8049 nmi: inc $11; lda $11
      0x8D, 0x05, 0x20, 0x8D, 0x05, 0x20, 0x8D, 0x02, 0x40,  // sta $2005 twice; sta $4002
      0x40,                                                  // rti
  };
  b.resetVector = 0x8000;
  b.nmiVector = 0x8049;
  b.irqVector = 0x8049;
  return b.build();
}

// The games of the tests' consoles: our own cartridges, held in memory ("own.nes" and its
// variants), then the files of the folders given, in that order.
class TestGames final : public GameCore::IGameFiles {
 public:
  explicit TestGames(std::vector<std::string> aFolders = {}) : _folders(std::move(aFolders)) {}

  std::optional<Bytes> ReadGame(const std::string& aRomId) const override {
    const auto& own = OwnGames();
    if (const auto it = own.find(aRomId); it != own.end()) return it->second;
    for (const std::string& folder : _folders)
      if (!folder.empty())
        if (auto data = GameCore::GameFolderFiles(folder).ReadGame(aRomId)) return data;
    return std::nullopt;
  }

  static const std::map<std::string, Bytes>& OwnGames() {
    static const std::map<std::string, Bytes> games = {
        {"own.nes", OwnCartridge(0, 1)},  {"own1.nes", OwnCartridge(1, 1)}, {"own3.nes", OwnCartridge(3, 1)},
        {"own4.nes", OwnCartridge(4, 1)}, {"own5.nes", OwnCartridge(5, 1)}, {"ownram.nes", OwnCartridge(0, 0)}};
    return games;
  }

 private:
  std::vector<std::string> _folders;
};

// A console whose callbacks hash the pictures and sample pairs it hands out.
class Machine {
 public:
  // Reads our own games and those of the folders given.
  explicit Machine(std::vector<std::string> aFolders = {})
      : nes(makeOpts(), std::make_shared<TestGames>(std::move(aFolders))) {}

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

inline bool Exists(const std::string& aPath) { return std::filesystem::exists(aPath); }

}  // namespace SnapTest
