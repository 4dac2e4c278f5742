#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "util/base/Bytes.h"

namespace NesCore {

// The state of one joypad. Button bytes are written by input threads while the
// frame thread reads them, so each is an atomic byte (relaxed: a plain store/load).
class CONTROLLER {
 public:
  static constexpr int BUTTON_A = 0;
  static constexpr int BUTTON_B = 1;
  static constexpr int BUTTON_SELECT = 2;
  static constexpr int BUTTON_START = 3;
  static constexpr int BUTTON_UP = 4;
  static constexpr int BUTTON_DOWN = 5;
  static constexpr int BUTTON_LEFT = 6;
  static constexpr int BUTTON_RIGHT = 7;
  static constexpr int BUTTON_LIMIT = 8;
  static constexpr uint8_t PRESSED = 0x41;
  static constexpr uint8_t RELEASED = 0x40;

  CONTROLLER();

  void buttonDown(int key);
  void buttonUp(int key);
  int read(int key) const { return state[key].load(std::memory_order_relaxed); }

  KIROCore::Bytes ToBytes() const;
  bool FromBytes(const KIROCore::Bytes& aData);

  std::array<std::atomic<uint8_t>, BUTTON_LIMIT> state;
};

}  // namespace NesCore
