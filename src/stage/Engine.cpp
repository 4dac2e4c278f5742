/*
 * Drives the UI: the constructor builds the services, then Frame turns system events, scene loads,
 * posted work and script steps into one drawn picture. Run repeats Frame and waits between frames
 * unless the backend paces them. Scene loads and posted work are queued in _loads and _queue and
 * taken up at fixed points of a frame, loads first. _inUserCode tells LoadSceneNow whether the
 * scenes it replaces may be freed at once. Hook and listener lists are copied before they are
 * walked, so a callback may add to them.
 */
#include "stage/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "stage/Canvas.h"
#include "stage/HeadlessBackend.h"
#include "stage/Layout.h"
#include "stage/Painter.h"
#include "stage/SafeCall.h"
#include "stage/Script.h"
#include "stage/ScriptRegistry.h"
#include "stage/WindowBackend.h"
#include "util/base/MyLog.h"
#include "util/PngWriter.h"
#include "util/VessaSetting.h"

namespace fs = std::filesystem;
using KIROCore::MyLog;

namespace Stage {

namespace {
Engine* current = nullptr;
// Length of one fixed step in clock ticks: a fiftieth of a second, 20 ms.
constexpr int64_t FIXED_TICKS = KIROCore::Clock::TICKS_PER_SECOND / Engine::FIXED_STEPS_PER_SECOND;

std::vector<std::string> rootsOf(const EngineOptions& o) {
  return o.assetRoots.empty() ? Assets::DefaultRoots() : o.assetRoots;
}
}  // namespace

// Members are built in the order the class declares them: _options first, which the others read
// instead of the moved-from argument, and _camera and _scenes before _pointers.
Engine::Engine(EngineOptions aOptions)
    : _options(std::move(aOptions)),
      _clock(_options.clock ? _options.clock : &KIROCore::Clock::System()),
      _registry(_options.scripts ? _options.scripts : &ScriptRegistry::Global()),
      _pointers(_scenes, _camera),
      _assets(rootsOf(_options)),
      _platform(_options.headless) {
  current = this;
  // The data folder and its "roms" folder.
  if (!_options.dataDir.empty()) VessaCore::VessaSetting::SetDataPath(_options.dataDir);
  else VessaCore::VessaSetting::LoadAppSetting();
  _dataDir = VessaCore::VessaSetting::DataPath();
  std::error_code ec;
  // A failure is only logged; the engine starts without the folder.
  fs::create_directories(fs::path(_dataDir) / "roms", ec);
  if (ec) MyLog::error("data folder not created: " + _dataDir + ": " + ec.message());
  _prefs = std::make_unique<Preferences>(_dataDir);

  // A driver named in the environment wins over the silent one.
  if (_options.headless && !std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  // Without this hint SDL turns SIGINT and SIGTERM into quit events. It has to be set before the
  // event subsystem starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (_options.headless) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    _backend = std::make_unique<HeadlessBackend>(_options.windowWidth, _options.windowHeight);
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
      MyLog::error(std::string("no display: ") + SDL_GetError());
    } else {
      // Kept apart from the window's success: the subsystems are running even if the window fails,
      // and the destructor must stop them.
      _sdlVideo = true;
      auto window = std::make_unique<WindowBackend>(_options.title, _options.windowWidth, _options.windowHeight);
      if (window->Ok()) _backend = std::move(window);
    }
    // No display or no usable window ends here too, so _backend is never null from this point on.
    if (!_backend) _backend = std::make_unique<HeadlessBackend>(_options.windowWidth, _options.windowHeight);
  }
  // Without a renderer there is no painter; Ok() is then false and Draw does nothing.
  if (_backend->Renderer()) _painter = std::make_unique<Painter>(_backend->Renderer(), _backend->PixelFormat());
  UpdateCamera();
  if (_options.audio) _audio.Open();

  VessaCore::VessaSetting::ResetScreenSetting();
  // Looked up at each request, because the node named Canvas changes with the scenes. The function
  // captures this, so the destructor has to remove it.
  VessaCore::VessaSetting::SetCanvasSource([this]() -> std::optional<VessaCore::VessaSetting::CanvasMetrics> {
    Node* n = _scenes.Find("Canvas");
    if (!n) return std::nullopt;
    auto* c = n->GetComponent<Canvas>();
    const float scale = c ? c->ScaleFactor() : _camera.Scale();
    return VessaCore::VessaSetting::CanvasMetrics{scale, n->GetRect().Width(), n->GetRect().Height()};
  });
  // Ends the wait in Run, so posted work does not sit out the rest of the frame time.
  _queue.SetOnPost([this] { _clock->NotifyAll(); });
  _lastFrameTicks = _clock->NowTicks();
}

// The order matters: posts stop waking the clock first, scenes and nodes go while the painter and
// backend still exist, and the painter goes before the backend whose renderer it was given.
Engine::~Engine() {
  _queue.SetOnPost(nullptr);
  _audio.Close();
  _scenes.Clear();
  Node::FreeDestroyed();
  VessaCore::VessaSetting::SetCanvasSource(nullptr);
  for (auto& [id, c] : _controllers) SDL_GameControllerClose(c);
  _controllers.clear();
  _painter.reset();
  _backend.reset();
  if (_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  // A newer engine may have taken the pointer; then it stays.
  if (current == this) current = nullptr;
}

Engine* Engine::Current() { return current; }

bool Engine::IsHeadless() const { return _backend->IsHeadless(); }

// Called again after each frame's events, so a resized window counts from that frame on.
// Camera::Main() is assigned here as well and must not drift from _camera.
void Engine::UpdateCamera() {
  _camera.Set(_backend->Width(), _backend->Height(), _options.canvasSize);
  Camera::Main() = _camera;
}

void Engine::FitCanvases(Node& aRoot) {
  aRoot.Walk([&](Node& n) {
    if (auto* c = n.GetComponent<Canvas>()) {
      c->SetReferenceSize(_options.canvasSize);
      c->Fit(_camera.PixelWidth(), _camera.PixelHeight());
    }
  });
}

// ---- scenes

void Engine::LoadScene(const std::string& aName, LoadMode aMode) { _loads.push_back({aName, aMode}); }

// The new nodes are built before the loaded scenes are touched, so a failed build leaves those as
// they were.
bool Engine::LoadSceneNow(const std::string& aName, LoadMode aMode) {
  Layout layout(_assets, *_registry);
  std::string error;
  auto roots = layout.Build(aName, error);
  if (!error.empty() || roots.empty()) {
    MyLog::error("scene " + aName + " not opened: " + (error.empty() ? "no nodes" : error));
    return false;
  }
  if (aMode == LoadMode::Alone) {
    // Presses may still be held on nodes of the scenes about to go.
    _pointers.CancelAll();
    _scenes.UnloadAll();
    // Called from a script of one of those scenes, they go at the end of the frame instead:
    // the caller is still running.
    if (!_inUserCode) {
      _scenes.DestroyUnloading();
      Node::FreeDestroyed();
    }
  }
  // Canvases get their size before the scene adopts the roots and before listeners see them.
  for (auto& r : roots) FitCanvases(*r);
  Scene* scene = _scenes.Add(std::make_unique<Scene>(aName));
  scene->AdoptRoots(std::move(roots));
  // A listener may destroy the scene, so the handle is tested again before the next one is told.
  Handle<Scene> alive(scene);
  const auto listeners = _sceneLoaded;
  for (auto& l : listeners)
    if (alive) SafeCall::Run("scene loaded", [&] { l(*scene); });
  return true;
}

void Engine::UnloadScene(const std::string& aName) {
  if (Scene* s = _scenes.Get(aName)) _scenes.Unload(s);
  else MyLog::error("scene " + aName + " not loaded, nothing to unload");
}

Node* Engine::Instantiate(const std::string& aTemplate, Node* aParent) {
  Layout layout(_assets, *_registry);
  std::string error;
  auto roots = layout.Build(aTemplate, error);
  // The caller gets one node back, so a template with no root or with two is refused.
  if (!error.empty() || roots.size() != 1) {
    MyLog::error("template " + aTemplate + " not built: " + (error.empty() ? "it needs exactly one root" : error));
    return nullptr;
  }
  FitCanvases(*roots[0]);
  // Ownership passes to the parent, or below to the active scene; the caller gets a plain pointer.
  if (aParent) return aParent->AdoptChild(std::move(roots[0]));
  Scene* scene = _scenes.Active();
  if (!scene) {
    MyLog::error("template " + aTemplate + " not built: no scene is loaded");
    return nullptr;
  }
  return scene->AdoptRoot(std::move(roots[0]));
}

// ---- the loop

int Engine::Run() {
  // At least 1, as the next line divides by it.
  const int fps = std::max(1, _options.framesPerSecond);
  const int64_t frameTicks = KIROCore::Clock::TICKS_PER_SECOND / fps;
  int64_t next = _clock->NowTicks();
  while (!_quit) {
    Frame();
    if (_quit) break;
    if (!_backend->PacesFrames()) {
      // Counted from the last deadline, not from now, so the time spent in Frame does not stretch
      // the period: at 50 frames per second the deadlines are 20, 40 and 60 ms even if each frame
      // takes 5 ms.
      next += frameTicks;
      const int64_t now = _clock->NowTicks();
      // A delay of up to one frame is made up by shorter waits; beyond that the schedule restarts
      // from now.
      if (next < now - frameTicks) next = now;  // fell behind: do not race to catch up
      _clock->WaitUntil(next, [this] { return _quit || !_queue.Empty(); });
    }
  }
  return _exitCode;
}

// The current frame is finished, since Run tests the flag only between frames. The notify ends a
// wait that has already begun.
void Engine::Quit(int aExitCode) {
  _exitCode = aExitCode;
  _quit = true;
  _clock->NotifyAll();
}

// The start event comes before a script's first step. The handle is tested again after it, because
// the start event may destroy the script.
void Engine::FixedStep() {
  for (auto& h : _scenes.LiveScripts()) {
    if (h) h->RunStartIfNeeded();
    if (h && h->GetsSteps()) SafeCall::Run("fixed step", [&] { h->OnFixedStep(); });
  }
}

void Engine::Frame() {
  const int64_t now = _clock->NowTicks();
  int64_t elapsed = now - _lastFrameTicks;
  // A clock that went backwards counts as no time passed.
  if (elapsed < 0) elapsed = 0;
  _lastFrameTicks = now;
  // Scripts see at most a quarter of a second: after a 2 s stall OnFrame gets 0.25, while the
  // fixed steps below have their own limit.
  _frameSeconds = std::min(0.25f, static_cast<float>(elapsed) / KIROCore::Clock::TICKS_PER_SECOND);

  // Events reach scripts through the key, pointer and application calls, so a LoadSceneNow made
  // there must not free its caller.
  _inUserCode = true;
  SDL_Event e;
  while (_backend->Poll(e)) HandleEvent(e);
  UpdateCamera();

  // No script is running here, so scenes replaced by a load go at once.
  _inUserCode = false;
  // Taken out of the member first: loading runs listeners, and a LoadScene called by one of them
  // waits for the next frame.
  auto loads = std::move(_loads);
  _loads.clear();
  for (auto& l : loads) LoadSceneNow(l.name, l.mode);
  _inUserCode = true;

  // Must stay after the loads: GalleryPicker::Pick posts a check that looks for the scene it has
  // just requested.
  _queue.RunAll();
  // Covers every root again, so a changed window size reaches scenes loaded earlier.
  for (size_t i = 0; i < _scenes.Count(); i++)
    for (size_t r = 0; r < _scenes.At(i)->RootCount(); r++) FitCanvases(*_scenes.At(i)->Root(r));

  _fixedAccumulator += elapsed;
  int steps = 0;
  // From an empty accumulator, a 50 ms frame runs 2 steps of 20 ms and carries 10 ms over.
  while (_fixedAccumulator >= FIXED_TICKS && steps < MAX_FIXED_STEPS_PER_FRAME) {
    FixedStep();
    _fixedAccumulator -= FIXED_TICKS;
    steps++;
  }
  // A full step still left means the limit was hit, and the backlog is dropped: 130 ms runs 5
  // steps, leaves 30 ms and goes to 0, while 110 ms leaves 10 ms, which is kept.
  if (_fixedAccumulator >= FIXED_TICKS) _fixedAccumulator = 0;

  // In a frame without a fixed step, this is where new scripts get their start event.
  for (auto& h : _scenes.LiveScripts()) {
    if (h) h->RunStartIfNeeded();
    if (h && h->GetsSteps()) SafeCall::Run("frame", [&] { h->OnFrame(_frameSeconds); });
  }
  const auto hooks = _hooks;
  for (auto& hook : hooks) SafeCall::Run("frame hook", hook);

  // The scripts' turn is over, so what they unloaded or destroyed can be freed, before Draw walks
  // the scenes.
  _inUserCode = false;
  _scenes.DestroyUnloading();
  Node::FreeDestroyed();

  Draw();
  _backend->Present();
  _frames++;
  // A listener set after the first frame is never called.
  if (_frames == 1 && _firstFrame) SafeCall::Run("first frame", _firstFrame);
  if (!_drawnHooks.empty()) {
    const auto drawn = _drawnHooks;
    for (auto& hook : drawn) SafeCall::Run("drawn hook", hook);
  }
}

void Engine::Draw() {
  if (_painter) _painter->Draw(_scenes, _camera, _options.background);
}

bool Engine::Screenshot(const std::string& aPath) {
  // Drawn anew, because SDL does not promise that the picture survives being presented.
  Draw();
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!_backend->ReadPixels(rgb, w, h)) return false;
  return KIROCore::PngWriter::Write(aPath, w, h, 3, rgb.data());
}

// ---- input

Vec2 Engine::EventPoint(float aX, float aY) const {
  // Events count window units from the top, the result counts pixels from the bottom: with a scale
  // of 2 and a height of 1920, y 100 becomes 1920 - 200 = 1720.
  const float x = aX * _backend->EventScaleX();
  const float y = aY * _backend->EventScaleY();
  return {x, _camera.PixelHeight() - y};
}

int Engine::FingerPointer(SDL_FingerID aFinger, bool aCreate) {
  if (auto it = _fingers.find(aFinger); it != _fingers.end()) return it->second;
  // A move or lift of a finger whose press was not seen gets -1, which HandleEvent skips.
  if (!aCreate) return -1;
  // Pointer 0 is the mouse, so fingers take the lowest free number from 1 up: with 1 and 3 in use
  // the next finger gets 2.
  int id = 1;
  for (bool taken = true; taken; id++) {
    taken = false;
    for (auto& [f, p] : _fingers)
      if (p == id) taken = true;
    if (!taken) break;
  }
  _fingers[aFinger] = id;
  return id;
}

void Engine::SendAppEvent(AppEvent aEvent) {
  // The release may never arrive once the window has lost the input, so held presses end here.
  if (aEvent == AppEvent::FocusLost || aEvent == AppEvent::Pause) _pointers.CancelAll();
  for (auto& h : _scenes.LiveScripts()) {
    SafeCall::Run("application event", [&] {
      // An earlier script in this round may have destroyed this one.
      if (!h) return;
      switch (aEvent) {
        case AppEvent::Pause: h->OnPause(); break;
        case AppEvent::Resume: h->OnResume(); break;
        case AppEvent::FocusLost: h->OnFocusLost(); break;
        case AppEvent::FocusGained: h->OnFocusGained(); break;
      }
    });
  }
}

void Engine::SendKey(const KeyEvent& aEvent) {
  for (auto& h : _scenes.LiveScripts()) {
    SafeCall::Run("key", [&] {
      if (h) h->OnKey(aEvent);
    });
  }
}

int Engine::AddFileDropHandler(FileDropHandler aHandler) {
  // Numbers are not reused, so removing with an old id cannot hit a later handler.
  const int id = _nextDropHandler++;
  _dropHandlers.emplace_back(id, std::move(aHandler));
  return id;
}

void Engine::RemoveFileDropHandler(int aId) {
  std::erase_if(_dropHandlers, [aId](const auto& h) { return h.first == aId; });
}

bool Engine::DropFile(const std::string& aPath) {
  if (_dropHandlers.empty()) {
    MyLog::log("dropped file ignored: " + aPath);
    return false;
  }
  // A copy, so the handler may remove itself while it runs.
  const FileDropHandler handler = _dropHandlers.back().second;
  SafeCall::Run("file drop", [&] { handler(aPath); });
  return true;
}

void Engine::HandleController(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        // SDL gives a device index when a controller is added but an instance id in its later
        // events, so the map is keyed by the instance id.
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        _controllers[id] = c;
        MyLog::log(std::string("game controller: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = _controllers.find(e.cdevice.which); it != _controllers.end()) {
        SDL_GameControllerClose(it->second);
        _controllers.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      SendKey(KeyEvent{name ? name : "?", e.type == SDL_CONTROLLERBUTTONDOWN, false, e.cbutton.which});
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // The left stick works as the direction pad.
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
      // Three zones: 15000 counts as centred, 20000 as 1 and -20000 as -1.
      const int v = e.caxis.value < -16000 ? -1 : (e.caxis.value > 16000 ? 1 : 0);
      // An axis seen for the first time starts at 0, centred.
      int& state = _stickState[{e.caxis.which, e.caxis.axis}];
      // Movement within a zone sends nothing, so a held stick gives a single press.
      if (v == state) break;
      const bool horizontal = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      auto key = [&](int dir) { return horizontal ? (dir < 0 ? "dpleft" : "dpright") : (dir < 0 ? "dpup" : "dpdown"); };
      // The old direction is released before the new one is pressed: a jump from -1 to 1 on the
      // horizontal axis sends dpleft up, then dpright down.
      if (state != 0) SendKey(KeyEvent{key(state), false, false, e.caxis.which});
      state = v;
      if (v != 0) SendKey(KeyEvent{key(v), true, false, e.caxis.which});
      break;
    }
    default:
      break;
  }
}

void Engine::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Quit(0);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events; without this test a touch would press twice,
      // here and through the finger events below.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        _pointers.Press(0, EventPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        _pointers.Move(0, EventPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        _pointers.Release(0, EventPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      // Wheel away from the user moves the content down (back towards its top).
      _pointers.Wheel(EventPoint(static_cast<float>(mx), static_cast<float>(my)), -e.wheel.preciseY);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions from the top left, so they bypass EventPoint: y 0.25 at a
      // height of 1920 gives 1440 from the bottom.
      const Vec2 p{e.tfinger.x * _camera.PixelWidth(), (1 - e.tfinger.y) * _camera.PixelHeight()};
      const int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN) _pointers.Press(id, p);
      else if (e.type == SDL_FINGERMOTION) _pointers.Move(id, p);
      else {
        _pointers.Release(id, p);
        // Frees the number for the next finger, after the release has used it.
        _fingers.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The -1 stands where controller events carry their controller's id.
      SendKey(KeyEvent{SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0, -1});
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: SendAppEvent(AppEvent::FocusLost); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SendAppEvent(AppEvent::FocusGained); break;
        case SDL_WINDOWEVENT_MINIMIZED: SendAppEvent(AppEvent::Pause); break;
        case SDL_WINDOWEVENT_RESTORED: SendAppEvent(AppEvent::Resume); break;
        default: break;
      }
      break;
    case SDL_DROPFILE:
      if (e.drop.file) {
        const std::string path = e.drop.file;
        SDL_free(e.drop.file);  // the receiver of the event owns the text
        DropFile(path);
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SendAppEvent(AppEvent::Pause);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SendAppEvent(AppEvent::Resume);
      break;
    default:
      HandleController(e);
      break;
  }
}

}  // namespace Stage
