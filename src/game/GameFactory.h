#pragma once
#include <functional>
#include <memory>

#include "game/IKIROGame.h"
#include "game/OPTS.h"

namespace GameCore {

// Makes the machine the play screen drives. The screens know the console only through
// IKIROGame, so the program installs the console's maker when it starts.
class GameFactory {
 public:
  using Maker = std::function<std::unique_ptr<IKIROGame>(OPTS)>;

  static void SetMaker(Maker aMaker);
  // A new machine with these callbacks; null while no maker is installed.
  static std::unique_ptr<IKIROGame> Create(OPTS aOpts);
};

}  // namespace GameCore
