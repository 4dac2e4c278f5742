#pragma once
#include <string>

namespace Stage {
class Engine;
class ScriptRegistry;
}

namespace Pelinor {

// Where `pelinor play` meets the screens: the script types the layouts name, and the scene
// the app opens first.
class AppScreens {
 public:
  // Registers every screen and widget script by the type name the layouts use.
  static void Register(Stage::ScriptRegistry& aRegistry);
  // What the running app does with files dropped on its window (while no gallery picker is
  // open): a cartridge (.nes) is added to the games folder and started; a picture goes to the
  // game list's import when the list is the top screen, and is ignored (logged) elsewhere.
  static void Attach(Stage::Engine& aEngine);
  // The drop handler's work for one file.
  static void FileDropped(const std::string& aPath);
  // The layout loaded alone at start-up.
  static std::string StartupScene();
  // Opens the play screen alone with a game of the games folder, instead of the start-up
  // screen (which reads the preferences, done here too).
  static void OpenGame(const std::string& aGameName);
  // A play script's `pref KEY VALUE`: set as the settings screen would.
  static void SetPreference(const std::string& aKey, int aValue);
};

}  // namespace Pelinor
