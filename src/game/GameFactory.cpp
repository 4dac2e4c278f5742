/*
 * Keeps one process-wide maker behind a mutex: SetMaker replaces it, Create copies it under the
 * lock.
 */
#include "game/GameFactory.h"

#include <mutex>

namespace GameCore {

namespace {
std::mutex& lock() {
  static std::mutex m;
  return m;
}
GameFactory::Maker& maker() {
  static GameFactory::Maker m;
  return m;
}
}  // namespace

void GameFactory::SetMaker(Maker aMaker) {
  std::lock_guard l(lock());
  maker() = std::move(aMaker);
}

std::unique_ptr<IKIROGame> GameFactory::Create(OPTS aOpts) {
  Maker m;
  {
    std::lock_guard l(lock());
    m = maker();
  }
  // Runs unlocked, so a maker may itself call SetMaker.
  return m ? m(std::move(aOpts)) : nullptr;
}

}  // namespace GameCore
