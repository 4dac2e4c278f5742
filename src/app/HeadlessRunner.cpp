/*
 * Plays a cartridge for a fixed number of frames with no window and turns what it delivers into
 * hashes, files and an exit code. Run loads the game, then an optional snapshot and start address,
 * and steps the console frame by frame, applying the button script before each step. Picture and
 * sound arrive through callbacks that update counters, hashes and the sound file while the loop
 * runs. The helpers read cartridge memory through the debug port to find a test's result and its
 * text. Output is written after the loop, and the first failure decides the exit code.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/PressScript.h"
#include "core/console/DebugPort.h"
#include "core/console/NES.h"
#include "game/GameFolderFiles.h"
#include "util/base/MyLog.h"
#include "util/PngWriter.h"
#include "util/SaveUtils.h"
#include "util/WavWriter.h"

namespace Pelinor {

namespace {

// FNV-1a, 64 bits.
struct Hash64 {
  uint64_t h = 1469598103934665603ull;
  // The running value is carried from call to call, so feeding the data in several pieces gives
  // the same hash as feeding it in one, and the order of the calls matters.
  void add(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
  }
};

void traceLine(FILE* f, const NesCore::DebugPort::Registers& r) {
  std::fprintf(f, "%04X  A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%llu\n", r.pc, r.a, r.x, r.y, r.status, r.sp,
               static_cast<unsigned long long>(r.cycles));
}

// The $6000 result protocol of the test cartridges: code, or -1 while none is reported.
int testResult(const NesCore::DebugPort& port) {
  // The three marker bytes must all match first, because without them the byte at $6000 is
  // ordinary cartridge memory and could pass for a result.
  if (port.Peek(0x6001) != 0xDE || port.Peek(0x6002) != 0xB0 || port.Peek(0x6003) != 0x61) return -1;
  const int code = port.Peek(0x6000);
  // Values from 0x80 up are states of a test that has not ended, so they count as no result yet:
  // 0x80 gives -1, while 0x00 (passed) and 0x03 (failed) are returned as they are.
  return code >= 0x80 ? -1 : code;
}

// The report text on one line: line breaks become spaces, runs of blanks one space.
std::string testText(const NesCore::DebugPort& port) {
  std::string text;
  // The text ends at its zero byte; the bound at 0x8000 stops the loop when a cartridge leaves
  // none.
  for (int a = 0x6004; a < 0x8000 && port.Peek(a) != 0; a++) {
    const char ch = static_cast<char>(port.Peek(a));
    const bool blank = ch == '\n' || ch == '\r' || ch == ' ' || ch == '\t';
    if (blank) {
      // A blank is added only after a non-blank, which also drops blanks at the start:
      // "\n\nFailed\n #3\n" becomes "Failed #3" once the trailing blank is popped below.
      if (!text.empty() && text.back() != ' ') text.push_back(' ');
    } else {
      text.push_back(ch);
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int HeadlessRunner::Run(const RunOptions& o, FILE* out, FILE* err) {
  // The sinks of --log are removed again when the run ends.
  std::optional<KIROCore::MyLog::Scope> logScope;
  // The scope is held in an optional outside this block, so that the sinks last until Run returns
  // by whichever path.
  if (o.log) {
    const auto toErr = [err](const std::string& m) { std::fprintf(err, "%s\n", m.c_str()); };
    logScope.emplace(toErr, toErr);
  }

  PressScript press;
  if (o.press) press = PressScript::Parse(*o.press);

  namespace fs = std::filesystem;
  const fs::path romPath(o.rom);
  std::error_code ec;
  // The error_code overload reports a missing or unreachable path as false instead of throwing.
  if (!fs::is_regular_file(romPath, ec)) {
    std::fprintf(err, "cannot read %s\n", o.rom.c_str());
    return EXIT_LOAD_FAILED;
  }
  // The cartridge's folder is the games folder of the run and its file name the game's identifier.
  std::string folder = romPath.parent_path().string();
  // A bare file name has an empty parent path, so the current folder stands in for it.
  if (folder.empty()) folder = ".";

  // One picture of 256 x 240 pixels. Its size also gives the byte count for the frame hash, so it
  // is needed even when no picture file is asked for.
  std::vector<uint32_t> lastFrame(256 * 240, 0x000000FF);
  long delivered = 0;
  long pairs = 0;
  // These locals are captured by reference in the callbacks below. They are declared before the
  // console so that they are destroyed after it.
  Hash64 frameHash, audioHash;
  std::unique_ptr<KIROCore::WavWriter> wav;
  if (o.wav) {
    wav = std::make_unique<KIROCore::WavWriter>();
    if (!wav->Open(*o.wav)) {
      std::fprintf(err, "cannot write %s\n", o.wav->c_str());
      return EXIT_LOAD_FAILED;
    }
  }

  GameCore::OPTS opts;
  opts.onFrame = [&](const uint32_t* f) {
    // Only a picture file needs the last frame kept.
    if (o.png) std::memcpy(lastFrame.data(), f, lastFrame.size() * sizeof(uint32_t));
    // Counts pictures received, which is kept apart from the loop's frame counter: the hash line
    // and the picture file depend on what was really delivered.
    delivered++;
    if (o.frameHash) frameHash.add(f, lastFrame.size() * sizeof(uint32_t));
  };
  opts.onAudioSample = [&](double l, double r) {
    pairs++;
    // Left goes in before right, as the raw bytes of each double, so even the smallest difference
    // in a sample changes the hash.
    if (o.audioHash) {
      audioHash.add(&l, sizeof l);
      audioHash.add(&r, sizeof r);
    }
    if (wav) wav->Add(l, r);
  };

  NesCore::NES console(opts, std::make_shared<GameCore::GameFolderFiles>(folder));
  // The run drives the console through the machine interface and reaches inside only
  // through the debug port.
  GameCore::IKIROGame& nes = console;
  NesCore::DebugPort port(console);
  try {
    // Only the file name is passed, since the folder was already given to the file source above.
    // Failure can show in two ways, an exception or the crash flag, and both end in the same exit
    // code.
    nes.loadROM(romPath.filename().string());
  } catch (const std::exception& e) {
    std::fprintf(err, "%s\n", e.what());
    return EXIT_LOAD_FAILED;
  }
  if (nes.isCrash) {
    std::fprintf(err, "cannot load %s\n", o.rom.c_str());
    return EXIT_LOAD_FAILED;
  }

  if (o.loadSnapshot) {
    const auto data = KIROCore::SaveUtils::LoadFile(*o.loadSnapshot);
    // The snapshot is applied to a console that already has its cartridge loaded. A file that
    // cannot be read and bytes that are refused are reported alike.
    if (!data || !nes.FromBytes(*data)) {
      std::fprintf(err, "cannot load the snapshot %s\n", o.loadSnapshot->c_str());
      return EXIT_LOAD_FAILED;
    }
  }

  // Set after the snapshot, so that the start address applies to the restored state and is not
  // overwritten by it.
  if (o.startPc) port.StartAt(*o.startPc);

  FILE* trace = nullptr;
  if (o.trace) {
    trace = std::fopen(o.trace->c_str(), "w");
    if (!trace) {
      std::fprintf(err, "cannot write %s\n", o.trace->c_str());
      return EXIT_LOAD_FAILED;
    }
    port.SetTraceHook([trace](const NesCore::DebugPort::Registers& r) { traceLine(trace, r); });
  }

  int code = EXIT_DONE;
  int result = -1;
  long frame = 0;
  int held = 0;
  const auto t0 = std::chrono::steady_clock::now();
  try {
    for (; frame < o.frames; frame++) {
      if (o.press) {
        const int want = press.ButtonsAt(frame);
        for (int b = 0; b < NesCore::DebugPort::JOYPAD_BUTTONS; b++) {
          // The exclusive or leaves just the buttons that changed since the last frame. With held
          // 0b0001 and want 0b0011 it is 0b0010, so button 1 goes down and button 0, still held,
          // gets no second event.
          if ((want ^ held) & (1 << b)) {
            if (want & (1 << b))
              port.JoypadDown(0, b);
            else
              port.JoypadUp(0, b);
          }
        }
        held = want;
      }
      nes.frame(false);
      if (nes.isCrash) {
        std::fprintf(err, "crashed at frame %ld\n", frame);
        code = EXIT_CRASHED;
        break;
      }
      // Looked at after every frame, so the run stops at the first final code instead of using up
      // its frames.
      if (o.result && (result = testResult(port)) >= 0) {
        // The break skips the loop's own increment, so this frame is counted here; a result in the
        // very first frame then reports 1 frame, not 0.
        frame++;
        break;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(err, "crashed at frame %ld: %s\n", frame, e.what());
    code = EXIT_CRASHED;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The hook writes to the trace file, so it is removed before the file is closed.
  port.SetTraceHook(nullptr);
  if (trace) std::fclose(trace);

  // The loop's counter is used here, so 600 frames in 2 seconds print 300.0 fps. This line and the
  // hashes are printed after a crash too, for the part that ran.
  if (o.bench) std::fprintf(out, "%.1f fps\n", seconds > 0 ? frame / seconds : 0.0);
  if (o.frameHash) std::fprintf(out, "frame hash %016llx (%ld frames)\n", (unsigned long long)frameHash.h, delivered);
  if (o.audioHash) std::fprintf(out, "audio hash %016llx (%ld pairs)\n", (unsigned long long)audioHash.h, pairs);
  if (o.png) {
    if (delivered == 0) {
      std::fprintf(err, "no frame was delivered; %s not written\n", o.png->c_str());
    } else if (!KIROCore::PngWriter::WriteFrame(*o.png, lastFrame.data())) {
      std::fprintf(err, "cannot write %s\n", o.png->c_str());
      // A crash code set earlier is kept, as it says more than a file that could not be written.
      if (code == EXIT_DONE) code = EXIT_LOAD_FAILED;
    }
  }
  if (wav && !wav->Close()) {
    std::fprintf(err, "cannot write %s\n", o.wav->c_str());
    if (code == EXIT_DONE) code = EXIT_LOAD_FAILED;
  }
  // Written after a clean run only; a crash or a failed output file above skips it.
  if (code == EXIT_DONE && o.saveSnapshot) {
    const KIROCore::Bytes snapshot = nes.ToBytes();
    if (snapshot.empty() || !KIROCore::SaveUtils::SaveFile(snapshot, *o.saveSnapshot, true)) {
      std::fprintf(err, "cannot write the snapshot %s\n", o.saveSnapshot->c_str());
      code = EXIT_LOAD_FAILED;
    }
  }
  if (code != EXIT_DONE) return code;

  if (o.result) {
    // Still -1 when no look at the memory found a final code, which includes a run of zero frames.
    if (result < 0) {
      std::fprintf(out, "no result after %ld frames\n", frame);
      return EXIT_NO_RESULT;
    }
    std::fprintf(out, "result %d: %s\n", result, testText(port).c_str());
    return result == 0 ? EXIT_DONE : EXIT_TEST_FAILED;
  }
  return EXIT_DONE;
}

}  // namespace Pelinor
