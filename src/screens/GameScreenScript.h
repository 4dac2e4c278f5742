#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "controls/KeypadHandler.h"
#include "game/GameButton.h"
#include "screens/BatteryRamStore.h"
#include "screens/FramePacer.h"
#include "screens/IDispatchUI.h"
#include "stage/Handle.h"
#include "ui/VessaScene.h"
#include "util/base/Bytes.h"
#include "util/IResumable.h"
#include "util/TaskGroup.h"

namespace GameCore {
class IKIROGame;
}
namespace KIROCore {
class Clock;
class ThreadTimer;
}
namespace Stage {
class Texture;
}
namespace Controls {
class Keypad2Script;
}

namespace VessaCore {

class AudioManagerScript;

// The play screen ("GameScene"): owns one running console, runs it frame by frame on a frame
// timer paced at the console's own rate, shows its newest picture at each display frame,
// feeds its sound to the scene's "SoundSystem", turns keypad events into joypad presses, and
// takes and restores machine snapshots (save slots and the quick save).
//
// Threads: the UI thread runs the screen, the keypad's presses, uploads and restores; the
// frame thread runs the console and its callbacks; worker threads encode and write snapshots
// and read snapshot files; the keypad's repeat thread calls OnRepeated. Hand-over fields are
// atomics (the request state, the crash flag, the loading flag) or guarded by a lock (the
// bytes read by a load); the picture goes through three buffers, so the UI thread never reads
// one the frame thread is writing. Every console access off the frame thread (snapshots,
// battery RAM) happens while the frame timer is stopped and under the console lock.
class GameScreenScript : public VessaScene,
                         public Controls::KeypadHandler,
                         public IDispatchUI,
                         public KIROCore::IResumable {
 public:
  enum class GameState : int32_t {
    Idle = 0,
    WaitForSave = 1,
    WaitForLoad = 2,
    WaitForPause = 3,
    WaitForResume = 4,
    WaitForReadRom = 5,
    WaitForReset = 6,
  };

  static constexpr const char* QUICK_SAVE = "quicksave.save";
  static constexpr const char* SAVE_EXT = ".save";
  static constexpr const char* PICTURE_EXT = ".png";
  static constexpr int PICTURE_BYTES = 256 * 240 * 4;
  // Canvas units between the canvas top and the picture (the top bar and a gap).
  static constexpr float PICTURE_TOP = 106;

  // The picture's scale and the local height of its bottom edge for a canvas size.
  struct PictureScale {
    float scale = 1;
    float y = 0;
  };
  static PictureScale ScaleFor(float aCanvasWidth, float aCanvasHeight);

  GameScreenScript();
  ~GameScreenScript() override;

  // VessaScene.
  void InitScene() override;
  void StartScene() override {}
  void UpdateScene() override;
  void ReloadScene() override {}
  void DestroyScene() override;
  void HideOrShow(bool aIsShow) override;
  void ProcessBack(const std::optional<PageParams>& aParam) override;

  // Engine events.
  void OnFrame(float aSeconds) override;
  void OnPause() override;
  void OnResume() override;
  void OnFocusLost() override;
  void OnFocusGained() override;

  // Keypad events: the button table with the combined and turbo buttons.
  void OnPressed(GameCore::GameButton aButton) override;
  void OnRepeated(GameCore::GameButton aButton) override;
  void OnReleased(GameCore::GameButton aButton) override;

  bool FixedUpdateDispatchTask() override;
  void Pause() override;
  void Resume() override;
  // A save into the data folder under aName (a slot name such as "slot3.save").
  void Save(const std::string& aName);
  // A load from the full path of a snapshot file.
  void Load(const std::string& aName);

  // What tests and the statistics look at.
  GameState State() const { return _state.load(); }
  bool IsRunning() const;
  bool IsCrashed() const { return _crashed.load(); }
  uint64_t FramesRun() const { return _framesRun.load(); }
  GameCore::IKIROGame* Console() const { return _nes.get(); }
  const std::shared_ptr<Stage::Texture>& Picture() const { return _texture; }
  // The `--stats` line once the console has run a whole second since the last one.
  std::optional<std::string> StatsLine();

 private:
  void InitGameScreen();
  void LoadGame();
  void OnNesFrame();
  void OnConsoleFrame(const uint32_t* aFrame);
  void UploadPicture();
  void HandleCrash();
  void StartSaveTask();
  void StartLoadTask();
  void ReadRom();
  void QuickSave(bool aWait);
  void ResumeNow();
  bool GameRunning() const;
  void Press(GameCore::GameButton aButton, bool aDown);
  void Down(GameCore::GameButton aButton);
  void Up(GameCore::GameButton aButton);
  void ReleasePending();
  void ReleaseKeypad();
  void ShowTitle();
  void ApplyTurboSpeed();
  void GoToListWith(const std::string& aMessage);

  // The cartridges this screen plays: none, or the one file name of the games folder.
  std::optional<std::vector<std::string>> _gameName;
  int _gameIndex = 0;
  std::atomic<bool> _gameLoading{false};
  std::unique_ptr<GameCore::IKIROGame> _nes;
  // Three picture buffers: the frame thread's, the newest finished one (with the dirty bit
  // while it is not uploaded), and the UI thread's.
  std::array<std::vector<uint8_t>, 3> _bytesBuffer;
  std::atomic<int> _bufferDirty{2};
  int _backBuffer = 0;   // frame thread
  int _frontBuffer = 1;  // UI thread
  std::shared_ptr<Stage::Texture> _texture;
  std::recursive_mutex _buttonLock;  // the keypad's presses and its repeat ticks
  std::map<GameCore::GameButton, bool> _repeatIsUp;
  // Releases held back until a frame has read the press (bit per button), and the number of
  // frames started when each button went down.
  static constexpr int BUTTON_SLOTS = 16;
  std::atomic<int> _pendingUps{0};
  std::array<std::atomic<uint64_t>, BUTTON_SLOTS> _downAt{};
  std::atomic<uint64_t> _framesStarted{0};
  std::mutex _waitLock;
  KIROCore::Bytes _waitData;
  std::string _saveName;
  std::string _loadName;
  std::string _resetMessage;  // shown on the game list a failed load returns to (guarded by _waitLock)
  std::atomic<GameState> _state{GameState::Idle};
  std::unique_ptr<KIROCore::ThreadTimer> _gameThread;
  AudioManagerScript* _audioManager = nullptr;  // the scene's, lives as long as this screen
  Stage::Handle<Controls::Keypad2Script> _keypad;

  std::mutex _consoleLock;             // frames, snapshots and battery RAM never overlap
  std::atomic<bool> _crashed{false};
  std::atomic<bool> _crashPending{false};  // the frame thread saw a crash; the UI handles it
  std::atomic<bool> _busy{false};          // a save or load runs; only its end resumes
  bool _hasGame = false;                   // a cartridge or snapshot is loaded and ran
  bool _shown = true;
  bool _appPaused = false;
  bool _focused = true;
  std::atomic<bool> _running{false};  // the keypad's thread reads it
  // The pictures of saves whose snapshot files are written, for the UI thread to write
  // beside them (guarded by _waitLock).
  struct SavedPicture {
    std::shared_ptr<Stage::Texture> picture;
    std::string path;
  };
  std::vector<SavedPicture> _picturesDue;
  std::shared_future<bool> _quickSaveTask;
  FramePacer _pacer;
  BatteryRamStore _battery;

  // Statistics.
  std::atomic<uint64_t> _framesRun{0};
  std::atomic<int64_t> _lastFrameTicks{0};
  std::atomic<int64_t> _pressTicks{0};     // a press not yet seen by a frame
  std::atomic<int64_t> _keyLatencyMax{0};  // this second's longest press-to-frame wait
  std::atomic<int> _smoothedFill{0};       // the pacer's view of the ring, in pairs
  KIROCore::Clock* _clock = nullptr;
  struct StatsWindow {
    bool started = false;
    uint64_t frames = 0;
    int64_t frameTicks = 0, wallTicks = 0, cpuNs = 0, uiNs = 0;
    uint64_t displayFrames = 0;
  } _stats;

  KIROCore::TaskGroup _tasks;  // joined before the screen goes
};

}  // namespace VessaCore
