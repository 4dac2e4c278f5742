#pragma once
#include "ui/VessaScene.h"

namespace VessaCore {

// Stands in for the game list's own screen script until the game library arrives (the layout
// "ListGameScene" names it; the library's script takes its place there). It wires what works
// without the library: the top bar's buttons shown for a list alone or over another screen,
// the settings button, the back button and the guide button; the grid, import, manage mode and
// the save slots button come with the library.
class ListGamePlaceholderScript : public VessaScene {
 public:
  static constexpr const char* INTRO_TITLE = "Had you downloaded rom?";
  static constexpr const char* INTRO_DESCRIPTION =
      "Your downloaded rom will be in your image gallery. Tap on empty slot to import it!\nEnjoy!";

  void InitScene() override;
  void StartScene() override;
  void UpdateScene() override {}
  void ReloadScene() override {}
  void DestroyScene() override {}

  // The intro dialog (until the user switches it off), then the ROM-image page in the browser.
  static void GuideAction();

 private:
  int _paddingTop = 0;
};

}  // namespace VessaCore
