#include "core/console/CONTROLLER.h"

namespace NesCore {

CONTROLLER::CONTROLLER() {
  for (auto& s : state) s.store(RELEASED, std::memory_order_relaxed);
}

void CONTROLLER::buttonDown(int key) {
  if (key >= 0 && key < BUTTON_LIMIT) state[key].store(PRESSED, std::memory_order_relaxed);
}

void CONTROLLER::buttonUp(int key) {
  if (key >= 0 && key < BUTTON_LIMIT) state[key].store(RELEASED, std::memory_order_relaxed);
}

KIROCore::Bytes CONTROLLER::ToBytes() const {
  KIROCore::Bytes out(BUTTON_LIMIT);
  for (int i = 0; i < BUTTON_LIMIT; i++) out[i] = state[i].load(std::memory_order_relaxed);
  return out;
}

// Takes the bytes over when given and reports false either way.
// A record of another length only sets the buttons it covers.
bool CONTROLLER::FromBytes(const KIROCore::Bytes& aData) {
  for (size_t i = 0; i < aData.size() && i < BUTTON_LIMIT; i++)
    state[i].store(aData[i], std::memory_order_relaxed);
  return false;
}

}  // namespace NesCore
