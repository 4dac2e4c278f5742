#pragma once
// Runs a test cartridge frame by frame and reads the result it reports through the $6000
// protocol: $6001-$6003 = DE B0 61 while active, $6000 = $80 while running, then the
// result code (0 = passed) with a zero-terminated text from $6004.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "util/base/Bytes.h"

namespace PelinorTest {

struct TestRomResult {
  bool finished = false;  // the protocol reported a code below $80
  bool crashed = false;   // the console stopped (undefined opcode or a load error)
  int code = -1;          // the result code when finished
  std::string text;       // the text at $6004 (also while unfinished)
  int frames = 0;         // frames run
  std::string error;      // the message of an error raised while loading or running

  bool passed() const { return finished && code == 0; }
};

inline std::optional<KIROCore::Bytes> ReadTestFile(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  if (!in) return std::nullopt;
  return KIROCore::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TestRomRunner {
 public:
  TestRomRunner() : nes(makeOpts()) {}

  // Loads a cartridge image; false (with error set) when it is refused.
  bool load(const KIROCore::Bytes& aData) {
    try {
      nes.loadROMData(aData);
      return true;
    } catch (const std::exception& e) {
      lastError = e.what();
      return false;
    }
  }

  // False when the file is missing or refused.
  bool loadFile(const std::string& aPath) {
    auto data = ReadTestFile(aPath);
    if (!data) {
      lastError = "cannot read " + aPath;
      return false;
    }
    return load(*data);
  }

  bool protocolActive() const {
    const auto& mem = nes.cpu->mem;
    return mem[0x6001] == 0xDE && mem[0x6002] == 0xB0 && mem[0x6003] == 0x61;
  }

  std::string resultText() const {
    std::string s;
    const auto& mem = nes.cpu->mem;
    for (int a = 0x6004; a < 0x8000 && mem[a] != 0; a++) s.push_back(static_cast<char>(mem[a]));
    return s;
  }

  // Runs up to aMaxFrames frames, stopping once a result is reported. Code $81 asks for
  // the reset button: after aResetDelayFrames frames the processor gets a reset request.
  TestRomResult run(int aMaxFrames, int aResetDelayFrames = 6) {
    TestRomResult r;
    int resetWait = -1;
    try {
      while (r.frames < aMaxFrames) {
        nes.frame(false);
        r.frames++;
        if (nes.isCrash) {
          r.crashed = true;
          break;
        }
        if (!protocolActive()) continue;
        const int code = nes.cpu->mem[0x6000];
        if (code < 0x80) {
          r.finished = true;
          r.code = code;
          break;
        }
        if (code == 0x81) {
          if (resetWait < 0) resetWait = aResetDelayFrames;
          if (resetWait-- == 0) {
            nes.cpu->requestIrq(NesCore::CPU::IRQ_RESET);
            resetWait = -1;
          }
        }
      }
    } catch (const std::exception& e) {
      r.crashed = true;
      r.error = e.what();
    }
    r.text = resultText();
    return r;
  }

  NesCore::NES nes;
  std::string lastError;

 private:
  static GameCore::OPTS makeOpts() {
    GameCore::OPTS o;
    o.onFrame = [](const uint32_t*) {};
    return o;
  }
};

}  // namespace PelinorTest
