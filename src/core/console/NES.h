#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/console/CONTROLLER.h"
#include "core/console/IdleLoop.h"
#include "core/video/TileIds.h"
#include "game/IGameFiles.h"
#include "game/IKIROGame.h"
#include "util/base/Bytes.h"

namespace NesCore {

class CPU;
class PPU;
class PAPU;
class MMAP;
class ROM;

// The whole console: owns its chips, runs one video frame per call of frame().
class NES : public GameCore::IKIROGame {
 public:
  // Game files come from aGameFiles; without one, from the data folder's games folder.
  explicit NES(GameCore::OPTS otherOpts, std::shared_ptr<const GameCore::IGameFiles> aGameFiles = nullptr);
  ~NES() override;

  void reset();
  // Reads the game through the console's game files (see loadROMData).
  void loadROM(const std::string& aRomId) override;
  // Parses an iNES image and starts it from power-on; errors propagate to the caller.
  void loadROMData(const KIROCore::Bytes& romData);
  void reloadROM(bool aForce);

  void frame(bool aIsSkip) override;

  static int MapGUIKey(int aButon);
  void buttonDown(int controller, int button) override;
  void buttonUp(int controller, int button) override;

  void zapperMove(int x, int y);
  void zapperFireDown();
  void zapperFireUp();

  KIROCore::Bytes ToBytes() override;
  bool FromBytes(const KIROCore::Bytes& aData) override;
  std::string gameId() const override { return _romId.value_or(""); }
  std::string snapshotGameId(const KIROCore::Bytes& aSnapshot) const override;

  // The 8 KB at $6000-$7FFF of a cartridge with the battery bit.
  static constexpr int BATTERY_RAM_START = 0x6000;
  static constexpr int BATTERY_RAM_SIZE = 0x2000;
  bool hasBatteryRam() const override;
  KIROCore::Bytes getBatteryRam() const override;
  bool setBatteryRam(const KIROCore::Bytes& aData) override;

  // Instructions in a row that take no cycles before frame() gives up.
  static constexpr int MAX_ZERO_CYCLE_RUN = 1000000;

  std::optional<std::string> _romId;
  // Identifiers for the pattern tiles of this console.
  TileIds tileIds;
  GameCore::OPTS opts;
  std::unique_ptr<CPU> cpu;
  std::unique_ptr<PAPU> papu;
  std::unique_ptr<PPU> ppu;
  std::unique_ptr<MMAP> mmap;
  std::unique_ptr<ROM> rom;
  std::array<CONTROLLER, 2> controllers;
  // The wait loop the frame loop takes many passes of at once; forgotten at each frame's start.
  IdleLoop idleLoop;
  KIROCore::Bytes romData;
  std::shared_ptr<const GameCore::IGameFiles> gameFiles;
};

}  // namespace NesCore
