#pragma once
// A console whose sound unit is driven directly, with the output pairs captured and a
// memory map that records the addresses the sample channel fetches.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "game/OPTS.h"

namespace PelinorTest {

class RecordingMMAP : public NesCore::MMAP {
 public:
  explicit RecordingMMAP(NesCore::NES* aNes) : MMAP(aNes) {}
  int load(int address) override {
    loads.push_back(address);
    auto it = bytes.find(address);
    return it == bytes.end() ? 0 : it->second;
  }
  std::vector<int> loads;
  std::map<int, int> bytes;
};

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GameCore::OPTS opts;
    opts.onAudioSample = [this](double l, double r) { pairs.emplace_back(l, r); };
    nes = std::make_unique<NesCore::NES>(opts);
    auto m = std::make_unique<RecordingMMAP>(nes.get());
    mmap = m.get();
    nes->mmap = std::move(m);
    papu = nes->papu.get();
  }

  // Enables channels through $4015 and runs off the start-up freeze that the first
  // enable causes.
  void enable(int bits) {
    papu->writeReg(0x4015, bits);
    while (papu->initingHardware) papu->clockFrameCounter(8);
  }

  void clock(int cycles, int chunk = 4) {
    while (cycles > 0) {
      const int c = cycles < chunk ? cycles : chunk;
      papu->clockFrameCounter(c);
      cycles -= c;
    }
  }

  std::unique_ptr<NesCore::NES> nes;
  NesCore::PAPU* papu = nullptr;
  RecordingMMAP* mmap = nullptr;
  std::vector<std::pair<double, double>> pairs;
};

}  // namespace PelinorTest
