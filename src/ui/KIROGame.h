#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "ui/PageParam.h"
#include "ui/SceneOptionBase.h"

namespace Stage {
class Scene;
}

namespace VessaCore {

// The application singleton: the navigation stack of screen options (bottom first, the last
// one is the current screen) and the three preferences.
//
// Opening a screen alone replaces the stack and every loaded screen; opening it on top keeps
// the screens below loaded but hidden; going back pops the top, unloads its scene and shows the
// screen below again with a result. Everything here runs on the UI thread.
//
// The singleton listens for finished scene loads of the running engine. When a new engine
// takes over (tests make one per case), the stack is emptied and the preferences read false
// again until the next Preload.
class KIROGame {
 public:
  static constexpr const char* SOUND_KEY = "sound";
  static constexpr const char* CREATED_DEFAULT_GAME_KEY = "fins";
  static constexpr const char* SHOW_INTRO1_KEY = "fii1";

  static KIROGame& Instance();

  // The last option of the stack, or null when it is empty.
  std::shared_ptr<SceneOptionBase> CurrentOption() const;
  // More than one option on the stack.
  bool CanBack() const { return _pages.size() > 1; }
  const std::vector<std::shared_ptr<SceneOptionBase>>& Pages() const { return _pages; }

  // Pushes aOption (after emptying the stack when aIsLoadAlone) and asks the engine to load its
  // scene, alone or on top; the load happens at the start of the next frame.
  void GoTo(std::shared_ptr<SceneOptionBase> aOption, bool aIsLoadAlone);
  // Leaves the top screen with a result for the one below; from the only screen (or none), opens
  // the game list alone.
  void GoBack(const std::optional<PageParams>& aParam = std::nullopt);
  // The screen below the top is the play screen.
  bool IsBackPageIsMainGame() const;

  // Preferences: read once by Preload, each setter writes its value through at once.
  void Preload();
  bool SettingSound() const { return _settingSound; }
  void SetSettingSound(bool aValue);
  bool IsCreatedDefaultGame() const { return _isCreatedDefaultGame; }
  void SetIsCreatedDefaultGame(bool aValue);
  bool IsShowIntro1Dlg() const { return _showIntro1Dlg; }
  void SetIsShowIntro1Dlg(bool aValue);

 private:
  KIROGame() = default;
  // Listens to the running engine's scene loads when it does not yet.
  void Bind();
  void OnSceneLoaded(Stage::Scene& aScene);

  std::vector<std::shared_ptr<SceneOptionBase>> _pages;
  // Read by the sound output's threads too.
  std::atomic<bool> _settingSound{false};
  std::atomic<bool> _isCreatedDefaultGame{false};
  std::atomic<bool> _showIntro1Dlg{false};
  // Alive as long as the engine keeps the scene-loaded listener.
  std::weak_ptr<void> _binding;
};

}  // namespace VessaCore
