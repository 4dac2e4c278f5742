#pragma once
// A console with a small cartridge built in memory whose banks can be recognised wherever
// they are mapped: the first byte of every 8 KB program bank holds its 8 KB bank number,
// and character banks are told apart by the identity of their shared pattern tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/CPU.h"
#include "core/console/CartridgeBuilder.h"
#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "util/base/MyLog.h"

namespace PelinorTest {

class MapperFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    KIROCore::MyLog::SetErrorFunc([this](const std::string& s) { errors.push_back(s); });
  }
  void TearDown() override { KIROCore::MyLog::SetErrorFunc(nullptr); }

  static KIROCore::Bytes cartridge(int mapper, int prg16k, int chr8k) {
    CartridgeBuilder b;
    b.mapper = mapper;
    b.prgBanks = prg16k;
    b.chrBanks = chr8k;
    b.prg.resize(16384 * static_cast<size_t>(prg16k));
    for (size_t k = 0; k < b.prg.size(); k++)
      b.prg[k] = k % 8192 == 0 ? static_cast<uint8_t>(k / 8192) : static_cast<uint8_t>(k * 7 + k / 8192);
    KIROCore::Bytes data = b.build();
    // Character bytes that differ from bank to bank.
    const size_t chr = 16 + 16384 * static_cast<size_t>(prg16k);
    for (size_t g = 0; chr + g < data.size(); g++) data[chr + g] = static_cast<uint8_t>(g * 5 + g / 1024 * 3);
    return data;
  }

  void load(int mapper, int prg16k, int chr8k) {
    nes.loadROMData(cartridge(mapper, prg16k, chr8k));
    loadErrors.swap(errors);
    errors.clear();
  }

  NesCore::MMAP& mmap() { return *nes.mmap; }
  std::vector<int>& mem() { return nes.cpu->mem; }
  NesCore::ROM& rom() { return *nes.rom; }

  // The 8 KB program bank at address, when the whole window holds that bank; else -1.
  int prg8kAt(int address) {
    const int bank = mem()[address];
    if (bank / 2 >= rom().romCount) return -1;
    const auto& src = rom().rom[bank / 2];
    for (int i = 0; i < 8192; i++)
      if (mem()[address + i] != src[(bank % 2) * 8192 + i]) return -1;
    return bank;
  }
  // The 16 KB program bank at address (two 8 KB halves in order); else -1.
  int prg16kAt(int address) {
    const int lo = prg8kAt(address), hi = prg8kAt(address + 0x2000);
    return lo >= 0 && lo % 2 == 0 && hi == lo + 1 ? lo / 2 : -1;
  }

  // The 1 KB character bank at a picture address below 0x2000: its 64 tiles in the
  // pattern table must be the cartridge's own tile objects in order, and the video memory
  // must hold the bank's bytes; else -1.
  int chr1kAt(int address) {
    const auto& ppu = *nes.ppu;
    const auto& first = ppu.ptTile[address >> 4];
    if (!first || first->Id % 64 != 0 || first->Id >= 256 * rom().vromCount) return -1;
    const int k = first->Id / 64;
    const int b = k / 4, o = (k % 4) * 1024;
    for (int i = 0; i < 64; i++)
      if (ppu.ptTile[(address >> 4) + i] != rom().vromTile[b][o / 16 + i]) return -1;
    for (int i = 0; i < 1024; i++)
      if (ppu.vramMem[address + i] != rom().vrom[b][o + i]) return -1;
    return k;
  }
  // The 4 KB character bank at address; else -1.
  int chr4kAt(int address) {
    const int k = chr1kAt(address);
    if (k < 0 || k % 4 != 0) return -1;
    for (int i = 1; i < 4; i++)
      if (chr1kAt(address + 0x400 * i) != k + i) return -1;
    return k / 4;
  }

  NesCore::NES nes{GameCore::OPTS{}};
  std::vector<std::string> errors;      // logged since the last load
  std::vector<std::string> loadErrors;  // logged by the last load
};

}  // namespace PelinorTest
