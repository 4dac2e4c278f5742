#pragma once
// A console without a cartridge whose picture unit is driven directly: register
// writes as the memory map makes them, and whole frames without a processor.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"

namespace PelinorTest {

class PpuFixture : public ::testing::Test {
 protected:
  PpuFixture() : nes(makeOpts(frames)), ppu(*nes.ppu) {}

  static GameCore::OPTS makeOpts(std::vector<std::vector<uint32_t>>& aFrames) {
    GameCore::OPTS o;
    o.onFrame = [&aFrames](const uint32_t* f) { aFrames.emplace_back(f, f + 256 * 240); };
    return o;
  }

  // Register writes as the memory map decodes them.
  void reg(int address, int value) {
    switch (address) {
      case 0x2000: nes.cpu->mem[0x2000] = value; ppu.updateControlReg1(value); break;
      case 0x2001: nes.cpu->mem[0x2001] = value; ppu.updateControlReg2(value); break;
      case 0x2003: ppu.writeSRAMAddress(value); break;
      case 0x2004: ppu.sramWrite(value); break;
      case 0x2005: ppu.scrollWrite(value); break;
      case 0x2006: ppu.writeVRAMAddress(value); break;
      case 0x2007: ppu.vramWrite(value); break;
      default: FAIL() << "not a picture register";
    }
  }
  void setAddress(int address) {
    ppu.readStatusRegister();
    reg(0x2006, (address >> 8) & 0xFF);
    reg(0x2006, address & 0xFF);
  }
  void poke(int address, std::initializer_list<int> bytes) {
    setAddress(address);
    for (int b : bytes) reg(0x2007, b);
  }
  // Fills tile n of pattern table 0 (or 1 with n >= 256) with one colour index.
  void solidTile(int n, int colour) {
    setAddress(n * 16);
    for (int i = 0; i < 8; i++) reg(0x2007, (colour & 1) ? 0xFF : 0);
    for (int i = 0; i < 8; i++) reg(0x2007, (colour & 2) ? 0xFF : 0);
  }
  void fillNameTable(int base, int tile) {
    setAddress(base);
    for (int i = 0; i < 960; i++) reg(0x2007, tile);
  }
  // Address writes move the scroll registers too; games (and tests) set the scroll last.
  void scroll(int x, int y) {
    ppu.readStatusRegister();
    reg(0x2000, nes.cpu->mem[0x2000]);
    reg(0x2005, x);
    reg(0x2005, y);
  }
  void sprite(int n, int y, int tile, int attr, int x) {
    reg(0x2003, n * 4);
    for (int b : {y, tile, attr, x}) reg(0x2004, b);
  }
  // One frame the way the frame loop drives the unit, without running instructions.
  void renderFrame() {
    ppu.startFrame();
    for (int i = 0; i < 262; i++) ppu.endScanline();
    ppu.startVBlank(false);
  }
  static uint32_t rgba(int colour) { return (static_cast<uint32_t>(colour) << 8) | 0xFF; }
  uint32_t colourOf(int number) { return rgba(ppu.palTable.getEntry(number)); }
  uint32_t at(int x, int y) const { return ppu.buffer[y * 256 + x]; }

  std::vector<std::vector<uint32_t>> frames;
  NesCore::NES nes;
  NesCore::PPU& ppu;
};

}  // namespace PelinorTest
