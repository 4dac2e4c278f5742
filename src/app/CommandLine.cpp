/*
 * Turns the argument list into one of four jobs: starting the app, running a cartridge headless,
 * packing a ROM image or unpacking one. Main looks at the first argument to choose the job, and
 * that job's loop then fills an options object from the rest. Parsing finishes before any work
 * begins, so a bad argument ends with a reason and the help text on stderr and nothing has been
 * opened or written. The value returned is the exit status of the process.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/PlayCommand.h"
#include "app/PlainCartridge.h"
#include "app/PlayOptions.h"
#include "app/PressScript.h"
#include "app/RomImageTool.h"
#include "app/RunOptions.h"
#include "util/base/Clock.h"

namespace Pelinor {

namespace {

// Kept apart from the statuses 0 to 4 that the help texts give to finished or failed work, so a
// calling script can tell a mistyped command from a failing cartridge.
constexpr int EXIT_USAGE = 64;

// Goes to stdout with status 0 when asked for, and to stderr after an error. The option names here
// are plain text, so a change in playMain has to be repeated by hand.
const char* const PLAY_USAGE =
    "usage: pelinor [play] [options]\n"
    "       pelinor GAME.nes [options]   (the same as pelinor play --game GAME.nes)\n"
    "Starts the app: a window, or headless with --headless or without a display.\n"
    "\n"
    "options:\n"
    "  --data-dir DIR    the data folder (default $PELINOR_DATA, else $XDG_DATA_HOME/pelinor)\n"
    "  --gallery DIR     the folder the gallery picker offers (default the Pictures folder)\n"
    "  --window WxH      window size in pixels (default half the canvas: 540x960)\n"
    "  --canvas WxH      canvas reference size in units (default 1080x1920)\n"
    "  --headless        no window: draw off-screen, sound on SDL's dummy driver\n"
    "  --script FILE     drive the app with a play script (one command per line):\n"
    "                      wait SECONDS | tap NAME[#N] | tap PARENT/NAME | drag NAME DX DY\n"
    "                      key KEY [down|up] | focus lost|gained | pause | resume\n"
    "                      pref KEY VALUE | screenshot FILE | expect-text TEXT [SECONDS]\n"
    "                      expect-no-text TEXT SECONDS | expect-object NAME[#N] [SECONDS]\n"
    "                      expect-no-object NAME[#N] SECONDS | drop FILE | quit\n"
    "  --game FILE.nes   play this cartridge at once; one from elsewhere is copied into the games\n"
    "                    folder first (a different game of the same name there is kept: the copy\n"
    "                    becomes NAME-2.nes)\n"
    "  --stats           print 'startup: N ms' when the first screen is drawn, and once a second\n"
    "                    while a game runs 'stats: F fps, ring N pairs, underruns N, overruns N,\n"
    "                    latency N ms, key N ms, ui N ms/frame, cpu N %'\n"
    "  --log             log output to stderr\n"
    "\n"
    "exit status: 0 done, 1 a script command failed or the app could not start, 64 usage error\n"
    "or a malformed script\n";

// Shared by run, pack and unpack, whose errors all print it whole. The defaults quoted in it, such
// as format version 2, are set elsewhere in code and must be kept in step.
const char* const USAGE =
    "usage: pelinor run ROM [options]\n"
    "       pelinor pack GAME.nes --out NAME.nes.jpg [--cover PICTURE.jpg] [--version 1|2]\n"
    "       pelinor unpack IMAGE --out DIR\n"
    "\n"
    "run: runs the cartridge ROM headless. Its file name is the game's identifier and its folder the games folder.\n"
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
    "4 the cartridge reported a failure, 64 usage error\n"
    "\n"
    "pack makes a ROM image, the picture file the gallery import takes: a JPEG cover followed by\n"
    "the packed cartridge. Name it NAME.nes.jpg: the import names the game NAME.nes.\n"
    "  --out FILE        the ROM image to write\n"
    "  --cover PICTURE   its cover, a JPEG (stored unchanged) or PNG; without it, the game's\n"
    "                    picture after three seconds of play\n"
    "  --version 1|2     the format version (default 2)\n"
    "unpack writes the cartridge NAME.nes and its picture NAME.nes.png of the ROM image\n"
    "NAME.nes.jpg into DIR (created when missing).\n"
    "  --out DIR         the folder to write into\n"
    "exit status of pack and unpack: 0 done, 1 the input is not a cartridge or not a ROM image, or a\n"
    "file cannot be read or written (the reason on stderr), 64 usage error\n"
    "\n"
    "pelinor [play] [options] starts the app, pelinor GAME.nes plays that cartridge in it\n"
    "(pelinor play --help).\n";

// Returns the status so that a caller can report and leave in one statement. An empty reason
// prints the help text alone.
int usageError(const std::string& aWhy) {
  if (!aWhy.empty()) std::fprintf(stderr, "pelinor: %s\n", aWhy.c_str());
  std::fputs(USAGE, stderr);
  return EXIT_USAGE;
}

// Reads a whole decimal number of 0 or more. A null pointer counts as a failure, which lets
// callers pass on a missing argument unchecked. On failure out keeps its old value, so a default
// in it survives.
bool parseLong(const char* s, long& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  // strtol reports overflow through errno and never clears it, so an old error would otherwise
  // refuse a good number.
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  // *end must be the terminating zero: "600" passes, "600x" stops at the x and is refused, and
  // "-1" parses but fails the sign test.
  if (errno || *end || v < 0) return false;
  out = v;
  return true;
}

// Accepts a 16-bit address in three spellings: "$C000", "0xC000" and "C000" all give 49152.
bool parseHex(const char* s, int& out) {
  if (!s || !*s) return false;
  if (s[0] == '$') s++;
  else if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 16);
  // end == s catches a prefix with no digits after it, such as "$": nothing is left to parse, yet
  // *end is zero and errno is clear. Values above 0xFFFF do not fit the 16-bit address space.
  if (errno || *end || end == s || v < 0 || v > 0xFFFF) return false;
  out = static_cast<int>(v);
  return true;
}

int playUsageError(const std::string& aWhy) {
  std::fprintf(stderr, "pelinor: %s\n", aWhy.c_str());
  std::fputs(PLAY_USAGE, stderr);
  return EXIT_USAGE;
}

// Splits at the first x: "540x960" gives "540" and "960". In "1x2x3" the second part is "2x3",
// which parseLong refuses for its trailing text. w and h are written only when both numbers pass.
bool parseSize(const char* s, int& w, int& h) {
  if (!s) return false;
  const std::string v = s;
  const size_t x = v.find('x');
  if (x == std::string::npos) return false;
  long a, b;
  if (!parseLong(v.substr(0, x).c_str(), a) || !parseLong(v.substr(x + 1).c_str(), b)) return false;
  // The range is tested while the values are still long, so the casts below cannot cut off a large
  // number.
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// first is the index where the options begin: 2 after the word play, 1 when there is no such word.
// When an option is repeated, the last value wins.
int playMain(int argc, char** argv, int first, int64_t aStartTicks) {
  PlayOptions o;
  for (int i = first; i < argc; i++) {
    const std::string a = argv[i];
    // Null on the last argument, which is how an option without its value is noticed.
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--help" || a == "-h") {
      std::fputs(PLAY_USAGE, stdout);
      return 0;
    } else if (a == "--data-dir" || a == "--gallery" || a == "--script" || a == "--game") {
      // One branch serves four options: the chain of conditions below selects the matching field
      // of o, and the path is assigned to it. A new path option must be added to both the test
      // above and that chain, whose last arm takes whatever is left.
      if (!next) return playUsageError(a + " needs a path");
      (a == "--data-dir" ? o.dataDir : a == "--gallery" ? o.gallery : a == "--game" ? o.game : o.script) = next;
      i++;
    } else if (a == "--window" || a == "--canvas") {
      int w, h;
      // A missing value arrives as null and fails inside parseSize, so one message covers both a
      // missing and a malformed size.
      if (!parseSize(next, w, h)) return playUsageError(a + " needs WIDTHxHEIGHT (16 to 16384 each)");
      if (a == "--window") {
        o.windowWidth = w;
        o.windowHeight = h;
      } else {
        o.canvasWidth = w;
        o.canvasHeight = h;
      }
      // Steps over the value, which would otherwise be read as an unknown option on the next
      // round.
      i++;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--log") {
      o.log = true;
    } else {
      return playUsageError("unknown option '" + a + "'");
    }
  }
  return PlayCommand::Run(o, aStartTicks, stdout, stderr);
}

// `pelinor pack GAME.nes --out NAME.nes.jpg [--cover PICTURE] [--version 1|2]` and
// `pelinor unpack IMAGE --out DIR`.
int packOrUnpack(const std::string& aCmd, int argc, char** argv) {
  const bool pack = aCmd == "pack";
  // Optional keeps "not given" apart from an empty argument. For the cover the difference is
  // passed on to Pack, which chooses a picture itself when there is none.
  std::optional<std::string> input, out, cover;
  int version = 2;
  for (int i = 2; i < argc; i++) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--help" || a == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (a == "--out") {
      if (!next) return usageError(pack ? "--out needs a file" : "--out needs a folder");
      out = argv[++i];
    } else if (pack && a == "--cover") {
      // The test for pack above means that unpack treats --cover, like --version, as an unknown
      // option.
      if (!next) return usageError("--cover needs a picture");
      cover = argv[++i];
    } else if (pack && a == "--version") {
      const std::string v = next ? next : "";
      // Only the two one-character strings get past this, so the subtraction below can give
      // nothing but 1 or 2.
      if (v != "1" && v != "2") return usageError("--version needs 1 or 2");
      version = v[0] - '0';
      i++;
    } else if (!a.empty() && a[0] == '-') {
      return usageError("unknown option '" + a + "'");
    } else if (!input) {
      input = a;
    } else {
      return usageError(pack ? "more than one cartridge given" : "more than one ROM image given");
    }
  }
  // Required arguments are checked after the loop, so the input and --out may come in either
  // order.
  if (!input) return usageError(pack ? "no cartridge given" : "no ROM image given");
  if (!out) return usageError(pack ? "--out FILE is needed" : "--out DIR is needed");
  if (!pack) return RomImageTool::Unpack(*input, *out, stdout, stderr);
  RomImageTool::PackOptions o;
  o.rom = *input;
  o.out = *out;
  o.cover = cover;
  o.version = version;
  return RomImageTool::Pack(o, stdout, stderr);
}

}  // namespace

int CommandLine::Main(int argc, char** argv) {
  // Read before any parsing, so the start-up time measured from it includes the work done here.
  const int64_t start = KIROCore::Clock::System().NowTicks();
  // With no arguments the loop in playMain has nothing to read, and the app starts with its
  // defaults.
  if (argc < 2) return playMain(argc, argv, 1, start);
  const std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (cmd == "play") return playMain(argc, argv, 2, start);
  // `pelinor GAME.nes [options]`: the app, playing that cartridge.
  if (cmd.rfind("-", 0) != 0 && PlainCartridge::IsCartridgeName(cmd)) {
    std::vector<char*> args(argv, argv + argc);
    // An array rather than a string literal, because the argument list holds pointers to writable
    // characters.
    static char gameFlag[] = "--game";
    // The flag goes in front of the file name: "pelinor 2048.nes --stats" becomes "pelinor --game
    // 2048.nes --stats", and parsing starts at index 1.
    args.insert(args.begin() + 1, gameFlag);
    return playMain(static_cast<int>(args.size()), args.data(), 1, start);
  }
  // Options without a command word belong to the app. Help was handled above, and a single-dash
  // argument such as "-x" falls through to the unknown-command error.
  if (cmd.rfind("--", 0) == 0) return playMain(argc, argv, 1, start);
  if (cmd == "pack" || cmd == "unpack") return packOrUnpack(cmd, argc, argv);
  if (cmd != "run") return usageError("unknown command '" + cmd + "'");

  RunOptions o;
  bool haveRom = false;
  for (int i = 2; i < argc; i++) {
    const std::string a = argv[i];
    // Takes the next argument and moves i onto it, so the loop continues after the value. At the
    // end of the list it returns null and leaves i alone.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (a == "--frames") {
      // parseLong writes straight into the option, which keeps its default on failure. 0 is
      // accepted.
      if (!parseLong(value("--frames"), o.frames)) return usageError("--frames needs a number");
    } else if (a == "--png") {
      const char* v = value("--png");
      if (!v) return usageError("--png needs a file");
      o.png = v;
    } else if (a == "--press") {
      const char* v = value("--press");
      if (!v) return usageError("--press needs a script");
      try {
        // Parsed here only for its exception: the result is dropped and the text itself is stored
        // below. A malformed script thus ends as a usage error before the cartridge is touched.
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
      // pc has no value until parseHex succeeds, so it must not be read before this test.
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
      // Placed after the known options and before the bare arguments, so a mistyped option is
      // never taken for the cartridge's name.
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
