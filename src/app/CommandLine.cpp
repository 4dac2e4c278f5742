#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/PressScript.h"
#include "app/RunOptions.h"

namespace Pelinor {

namespace {

constexpr int EXIT_USAGE = 64;

const char* const USAGE =
    "usage: pelinor run ROM [options]\n"
    "Runs the cartridge ROM headless. Its file name is the game's identifier and its folder the games folder.\n"
    "\n"
    "options:\n"
    "  --frames N        run N frames (default 600)\n"
    "  --png FILE        write the last frame as a 256x240 RGB PNG\n"
    "  --press SCRIPT    joypad 1 input by frame number (from 0): FRAME:BUTTONS or FROM-TO:BUTTONS items,\n"
    "                    comma-separated; BUTTONS from a, b, select, start, up, down, left, right joined by +\n"
    "                    (for example 60:start,200-260:right+a)\n"
    "  --trace FILE      one line per instruction before it executes: PPPP  A:AA X:XX Y:YY P:SS SP:SS CYC:N\n"
    "  --start-pc HEX    start at HEX with SP=$FD, flags I and bit 5 set, no interrupt pending\n"
    "  --result          stop when the cartridge reports through the $6000 protocol and print\n"
    "                    'result N: TEXT' (exit 0 when N is 0, else 4; 2 when no result came)\n"
    "  --bench           print the emulation speed as 'NNNN.N fps'\n"
    "  --wav FILE        write the sound as a 16-bit stereo 44100 Hz WAV\n"
    "  --audio-hash      print a hash of the raw sample pairs\n"
    "  --frame-hash      print a hash of every delivered frame\n"
    "  --load FILE       resume from a machine snapshot of this cartridge before the first frame\n"
    "  --save FILE       write a machine snapshot after the last frame\n"
    "  --log             log output to stderr\n"
    "\n"
    "exit status: 0 done, 1 the cartridge cannot be loaded, 2 no result, 3 the console crashed,\n"
    "4 the cartridge reported a failure, 64 usage error\n";

int usageError(const std::string& aWhy) {
  if (!aWhy.empty()) std::fprintf(stderr, "pelinor: %s\n", aWhy.c_str());
  std::fputs(USAGE, stderr);
  return EXIT_USAGE;
}

bool parseLong(const char* s, long& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (errno || *end || v < 0) return false;
  out = v;
  return true;
}

bool parseHex(const char* s, int& out) {
  if (!s || !*s) return false;
  if (s[0] == '$') s++;
  else if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 16);
  if (errno || *end || end == s || v < 0 || v > 0xFFFF) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int CommandLine::Main(int argc, char** argv) {
  if (argc < 2) return usageError("");
  const std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (cmd != "run") return usageError("unknown command '" + cmd + "'");

  RunOptions o;
  bool haveRom = false;
  for (int i = 2; i < argc; i++) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (a == "--frames") {
      if (!parseLong(value("--frames"), o.frames)) return usageError("--frames needs a number");
    } else if (a == "--png") {
      const char* v = value("--png");
      if (!v) return usageError("--png needs a file");
      o.png = v;
    } else if (a == "--press") {
      const char* v = value("--press");
      if (!v) return usageError("--press needs a script");
      try {
        PressScript::Parse(v);
      } catch (const std::invalid_argument& e) {
        return usageError(e.what());
      }
      o.press = v;
    } else if (a == "--trace") {
      const char* v = value("--trace");
      if (!v) return usageError("--trace needs a file");
      o.trace = v;
    } else if (a == "--start-pc") {
      int pc;
      if (!parseHex(value("--start-pc"), pc)) return usageError("--start-pc needs a hexadecimal address");
      o.startPc = pc;
    } else if (a == "--wav") {
      const char* v = value("--wav");
      if (!v) return usageError("--wav needs a file");
      o.wav = v;
    } else if (a == "--load") {
      const char* v = value("--load");
      if (!v) return usageError("--load needs a snapshot file");
      o.loadSnapshot = v;
    } else if (a == "--save") {
      const char* v = value("--save");
      if (!v) return usageError("--save needs a snapshot file");
      o.saveSnapshot = v;
    } else if (a == "--result") {
      o.result = true;
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--log") {
      o.log = true;
    } else if (a == "--audio-hash") {
      o.audioHash = true;
    } else if (a == "--frame-hash") {
      o.frameHash = true;
    } else if (!a.empty() && a[0] == '-') {
      return usageError("unknown option '" + a + "'");
    } else if (!haveRom) {
      o.rom = a;
      haveRom = true;
    } else {
      return usageError("more than one cartridge given");
    }
  }
  if (!haveRom) return usageError("no cartridge given");
  return HeadlessRunner::Run(o, stdout, stderr);
}

}  // namespace Pelinor
