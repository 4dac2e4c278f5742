#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/Assets.h"
#include "stage/AudioDevice.h"
#include "stage/Camera.h"
#include "stage/Color.h"
#include "stage/DispatchQueue.h"
#include "stage/KeyEvent.h"
#include "stage/Platform.h"
#include "stage/PointerRouter.h"
#include "stage/Preferences.h"
#include "stage/SceneList.h"
#include "stage/Vec2.h"
#include "util/base/Clock.h"

namespace Stage {

class Backend;
class Painter;
class ScriptRegistry;

enum class LoadMode {
  Alone,  // replaces every loaded scene
  OnTop,  // added above the loaded scenes
};

enum class AppEvent { Pause, Resume, FocusLost, FocusGained };

struct EngineOptions {
  bool headless = true;
  int windowWidth = 540;
  int windowHeight = 960;
  Vec2 canvasSize{1080, 1920};  // the reference size of every canvas
  // Asset folders searched in order; empty: the app's own (Assets::DefaultRoots()).
  std::vector<std::string> assetRoots;
  // The data folder (created with its "roms" folder); empty: VessaSetting's default.
  std::string dataDir;
  // The folder the gallery picker offers (--gallery); empty: none given.
  std::string galleryDir;
  // The clock all timing reads; null: the system clock.
  KIROCore::Clock* clock = nullptr;
  bool audio = true;
  std::string title = "Pelinor";
  int framesPerSecond = 60;   // display frames when the display does not pace them
  Color background{0x12 / 255.0f, 0x14 / 255.0f, 0x18 / 255.0f, 1};
  ScriptRegistry* scripts = nullptr;  // null: ScriptRegistry::Global()
};

// The running UI: the window or off-screen picture, the loaded scenes, input, time and the
// services screens use. One exists at a time (Engine::Current()); everything here runs on
// the UI thread except Post, Quit and the clock.
//
// Each display frame (Frame()): system events are turned into pointer, key and application
// events; requested scene loads are carried out; posted work runs; fixed steps run at 50 per
// second of the clock (at most 5 per frame, a longer stall is dropped); each script gets its
// frame event with the frame's duration; frame hooks run; scenes asked to unload and
// destroyed nodes are freed; the picture is drawn and presented.
class Engine {
 public:
  static constexpr int FIXED_STEPS_PER_SECOND = 50;
  static constexpr int MAX_FIXED_STEPS_PER_FRAME = 5;

  explicit Engine(EngineOptions aOptions = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  bool Ok() const { return _painter != nullptr; }
  bool IsHeadless() const;
  const EngineOptions& Options() const { return _options; }

  // Scenes. LoadScene is carried out at the start of the next frame; LoadSceneNow at once
  // (false, logged, when the layout is missing or damaged: nothing changes then).
  void LoadScene(const std::string& aName, LoadMode aMode);
  bool LoadSceneNow(const std::string& aName, LoadMode aMode);
  // Marks the most recent scene of that name unloading: searches skip it at once, it is
  // destroyed at the end of the frame (its scripts get their destroyed event).
  void UnloadScene(const std::string& aName);
  SceneList& Scenes() { return _scenes; }
  Scene* ActiveScene() const { return _scenes.Active(); }
  void SetActiveScene(Scene* aScene) { _scenes.SetActive(aScene); }
  // Told after each scene has loaded (its scripts are created by then).
  void AddSceneLoadedListener(std::function<void(Scene&)> aListener) { _sceneLoaded.push_back(std::move(aListener)); }
  Node* Find(const std::string& aName) const { return _scenes.Find(aName); }
  std::vector<Node*> FindAll(const std::string& aName) const { return _scenes.FindAll(aName); }
  // Builds a template ("Prefabs/DialogView") under aParent (last child), or as a root of the
  // active scene without a parent. Null (logged) when it cannot be built.
  Node* Instantiate(const std::string& aTemplate, Node* aParent = nullptr);

  // The loop.
  int Run();
  void Frame();
  // Ends Run after the current frame; any thread.
  void Quit(int aExitCode = 0);
  bool QuitRequested() const { return _quit; }
  int ExitCode() const { return _exitCode; }
  uint64_t FrameCount() const { return _frames; }
  // Seconds the last frame took (what animations advance by).
  float FrameSeconds() const { return _frameSeconds; }
  // Runs every frame after the scripts' frame events (the play-script runner, statistics).
  void AddFrameHook(std::function<void()> aHook) { _hooks.push_back(std::move(aHook)); }
  // The statistics lines of `--stats`, asked for at every display frame (the play screen
  // gives one a second; nothing while it returns nothing).
  using StatsProvider = std::function<std::optional<std::string>()>;
  void SetStatsSource(StatsProvider aSource) { _stats = std::move(aSource); }
  const StatsProvider& StatsSource() const { return _stats; }
  // Told once when the first frame has been drawn.
  void SetFirstFrameListener(std::function<void()> aListener) { _firstFrame = std::move(aListener); }
  // Runs after every frame has been drawn and presented.
  void AddDrawnHook(std::function<void()> aHook) { _drawnHooks.push_back(std::move(aHook)); }

  // Input: real events and the play script's take the same path.
  void HandleEvent(const SDL_Event& aEvent);
  PointerRouter& Pointers() { return _pointers; }
  void SendAppEvent(AppEvent aEvent);
  void SendKey(const KeyEvent& aEvent);
  // Files dropped on the window. The most recently added handler that is still there gets
  // each dropped path (the gallery picker while it is open, else the app's own).
  using FileDropHandler = std::function<void(const std::string& aPath)>;
  int AddFileDropHandler(FileDropHandler aHandler);
  void RemoveFileDropHandler(int aId);
  // A dropped file, as SDL_DROPFILE brings it; false when no handler took it.
  bool DropFile(const std::string& aPath);
  // Runs one fixed step now (benchmarks and tests).
  void FixedStep();

  // Services.
  KIROCore::Clock& GetClock() const { return *_clock; }
  Camera& GetCamera() { return _camera; }
  Assets& GetAssets() { return _assets; }
  Preferences& Prefs() { return *_prefs; }
  Platform& GetPlatform() { return _platform; }
  AudioDevice& Audio() { return _audio; }
  DispatchQueue& UiQueue() { return _queue; }
  void Post(DispatchQueue::Work aWork) { _queue.Post(std::move(aWork)); }
  ScriptRegistry& Scripts() const { return *_registry; }
  Backend& GetBackend() { return *_backend; }
  const std::string& DataDir() const { return _dataDir; }

  // Draws the scenes now and writes the picture as an RGB PNG; false when it cannot.
  bool Screenshot(const std::string& aPath);

 private:
  struct LoadRequest {
    std::string name;
    LoadMode mode;
  };
  void Draw();
  void FitCanvases(Node& aRoot);
  void UpdateCamera();
  void HandleController(const SDL_Event& aEvent);
  Vec2 EventPoint(float aX, float aY) const;
  int FingerPointer(SDL_FingerID aFinger, bool aCreate);

  EngineOptions _options;
  KIROCore::Clock* _clock;
  ScriptRegistry* _registry;
  std::string _dataDir;
  bool _sdlVideo = false;
  std::unique_ptr<Backend> _backend;
  std::unique_ptr<Painter> _painter;
  Camera _camera;
  SceneList _scenes;
  PointerRouter _pointers;
  Assets _assets;
  std::unique_ptr<Preferences> _prefs;
  Platform _platform;
  AudioDevice _audio;
  DispatchQueue _queue;
  std::vector<LoadRequest> _loads;
  std::vector<std::function<void(Scene&)>> _sceneLoaded;
  std::vector<std::function<void()>> _hooks;
  std::function<void()> _firstFrame;
  std::vector<std::pair<int, FileDropHandler>> _dropHandlers;
  int _nextDropHandler = 1;
  std::vector<std::function<void()>> _drawnHooks;
  StatsProvider _stats;
  std::map<SDL_FingerID, int> _fingers;
  std::map<int, SDL_GameController*> _controllers;
  std::map<std::pair<int, int>, int> _stickState;  // (controller, axis) -> -1, 0, 1
  bool _inUserCode = false;  // scripts, listeners or hooks may be on the stack
  bool _quit = false;
  int _exitCode = 0;
  uint64_t _frames = 0;
  int64_t _lastFrameTicks = 0;
  int64_t _fixedAccumulator = 0;
  float _frameSeconds = 0;
};

}  // namespace Stage
