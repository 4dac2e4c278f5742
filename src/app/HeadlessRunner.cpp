#include "app/HeadlessRunner.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/PressScript.h"
#include "core/console/CONTROLLER.h"
#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "util/GameSetting.h"
#include "util/MyLog.h"
#include "util/PngWriter.h"
#include "util/SaveUtils.h"
#include "util/VessaSetting.h"
#include "util/WavWriter.h"

namespace Pelinor {

namespace {

// FNV-1a, 64 bits.
struct Hash64 {
  uint64_t h = 1469598103934665603ull;
  void add(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
  }
};

struct TraceFile {
  FILE* f = nullptr;
  static void hook(void* ctx, const NesCore::CPU& c) {
    std::fprintf(static_cast<TraceFile*>(ctx)->f, "%04X  A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%llu\n",
                 (c.REG_PC + 1) & 0xFFFF, c.REG_ACC & 0xFF, c.REG_X & 0xFF, c.REG_Y & 0xFF, c.getStatus() & 0xFF,
                 c.REG_SP & 0xFF, static_cast<unsigned long long>(c.totalCycles));
  }
};

// The $6000 result protocol of the test cartridges: code, or -1 while none is reported.
int testResult(const NesCore::CPU& c) {
  if (c.mem[0x6001] != 0xDE || c.mem[0x6002] != 0xB0 || c.mem[0x6003] != 0x61) return -1;
  const int code = c.mem[0x6000];
  return code >= 0x80 ? -1 : code;
}

// The report text on one line: line breaks become spaces, runs of blanks one space.
std::string testText(const NesCore::CPU& c) {
  std::string text;
  for (int a = 0x6004; a < 0x8000 && c.mem[a] != 0; a++) {
    const char ch = static_cast<char>(c.mem[a]);
    const bool blank = ch == '\n' || ch == '\r' || ch == ' ' || ch == '\t';
    if (blank) {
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
  if (o.log) {
    KIROCore::MyLog::SetLogFunc([err](const std::string& m) { std::fprintf(err, "%s\n", m.c_str()); });
    KIROCore::MyLog::SetErrorFunc([err](const std::string& m) { std::fprintf(err, "%s\n", m.c_str()); });
  }

  PressScript press;
  if (o.press) press = PressScript::Parse(*o.press);

  namespace fs = std::filesystem;
  const fs::path romPath(o.rom);
  std::error_code ec;
  if (!fs::is_regular_file(romPath, ec)) {
    std::fprintf(err, "cannot read %s\n", o.rom.c_str());
    return EXIT_LOAD_FAILED;
  }
  // The cartridge's folder is the games folder of the run and its file name the game's identifier.
  VessaCore::VessaSetting::LoadAppSetting();
  std::string folder = romPath.parent_path().string();
  if (folder.empty()) folder = ".";
  GameCore::GameSetting::SetRomRootOverride(folder);

  std::vector<uint32_t> lastFrame(256 * 240, 0x000000FF);
  long delivered = 0;
  long pairs = 0;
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
    std::memcpy(lastFrame.data(), f, lastFrame.size() * sizeof(uint32_t));
    delivered++;
    if (o.frameHash) frameHash.add(f, lastFrame.size() * sizeof(uint32_t));
  };
  opts.onAudioSample = [&](double l, double r) {
    pairs++;
    if (o.audioHash) {
      audioHash.add(&l, sizeof l);
      audioHash.add(&r, sizeof r);
    }
    if (wav) wav->Add(l, r);
  };

  NesCore::NES nes(opts);
  try {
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
    if (!data || !nes.FromBytes(*data)) {
      std::fprintf(err, "cannot load the snapshot %s\n", o.loadSnapshot->c_str());
      return EXIT_LOAD_FAILED;
    }
  }

  NesCore::CPU& cpu = *nes.cpu;
  if (o.startPc) {
    cpu.REG_PC = *o.startPc - 1;
    cpu.REG_SP = 0x1FD;
    cpu.F_CARRY = cpu.F_DECIMAL = cpu.F_OVERFLOW = cpu.F_SIGN = cpu.F_BRK = 0;
    cpu.F_ZERO = 1;
    cpu.F_INTERRUPT = 1;
    cpu.F_NOTUSED = 1;
    cpu.irqRequested = false;
  }

  TraceFile trace;
  if (o.trace) {
    trace.f = std::fopen(o.trace->c_str(), "w");
    if (!trace.f) {
      std::fprintf(err, "cannot write %s\n", o.trace->c_str());
      return EXIT_LOAD_FAILED;
    }
    cpu.traceHook = &TraceFile::hook;
    cpu.traceCtx = &trace;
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
        for (int b = 0; b < NesCore::CONTROLLER::BUTTON_LIMIT; b++) {
          if ((want ^ held) & (1 << b)) {
            if (want & (1 << b))
              nes.controllers[0].buttonDown(b);
            else
              nes.controllers[0].buttonUp(b);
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
      if (o.result && (result = testResult(cpu)) >= 0) {
        frame++;
        break;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(err, "crashed at frame %ld: %s\n", frame, e.what());
    code = EXIT_CRASHED;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (trace.f) std::fclose(trace.f);

  if (o.bench) std::fprintf(out, "%.1f fps\n", seconds > 0 ? frame / seconds : 0.0);
  if (o.frameHash) std::fprintf(out, "frame hash %016llx (%ld frames)\n", (unsigned long long)frameHash.h, delivered);
  if (o.audioHash) std::fprintf(out, "audio hash %016llx (%ld pairs)\n", (unsigned long long)audioHash.h, pairs);
  if (o.png) {
    if (delivered == 0) {
      std::fprintf(err, "no frame was delivered; %s not written\n", o.png->c_str());
    } else if (!KIROCore::PngWriter::WriteFrame(*o.png, lastFrame.data())) {
      std::fprintf(err, "cannot write %s\n", o.png->c_str());
      if (code == EXIT_DONE) code = EXIT_LOAD_FAILED;
    }
  }
  if (wav && !wav->Close()) {
    std::fprintf(err, "cannot write %s\n", o.wav->c_str());
    if (code == EXIT_DONE) code = EXIT_LOAD_FAILED;
  }
  if (code == EXIT_DONE && o.saveSnapshot) {
    const KIROCore::Bytes snapshot = nes.ToBytes();
    if (snapshot.empty() || !KIROCore::SaveUtils::SaveFile(snapshot, *o.saveSnapshot, true)) {
      std::fprintf(err, "cannot write the snapshot %s\n", o.saveSnapshot->c_str());
      code = EXIT_LOAD_FAILED;
    }
  }
  if (code != EXIT_DONE) return code;

  if (o.result) {
    if (result < 0) {
      std::fprintf(out, "no result after %ld frames\n", frame);
      return EXIT_NO_RESULT;
    }
    std::fprintf(out, "result %d: %s\n", result, testText(cpu).c_str());
    return result == 0 ? EXIT_DONE : EXIT_TEST_FAILED;
  }
  return EXIT_DONE;
}

}  // namespace Pelinor
