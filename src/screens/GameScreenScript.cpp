#include "screens/GameScreenScript.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "controls/Keypad2Script.h"
#include "game/GameFactory.h"
#include "game/IKIROGame.h"
#include "screens/AudioManagerScript.h"
#include "stage/Engine.h"
#include "stage/Node.h"
#include "stage/Scene.h"
#include "stage/SpriteView.h"
#include "stage/Text.h"
#include "stage/Texture.h"
#include "ui/DictionaryExtension.h"
#include "ui/KIROGame.h"
#include "ui/ListGameOption.h"
#include "ui/MainSceneOption.h"
#include "ui/SaveLoadGameOption.h"
#include "ui/SettingGameOption.h"
#include "ui/ToastUtils.h"
#include "ui/VessaSaveUtils.h"
#include "game/GameSetting.h"
#include "util/IOUtils.h"
#include "util/base/MyLog.h"
#include "util/SaveUtils.h"
#include "util/ThreadTimer.h"
#include "util/VessaSetting.h"
#include "util/base/Clock.h"

using GameCore::GameButton;
using GameCore::GameSetting;
using KIROCore::Bytes;
using KIROCore::Clock;
using KIROCore::MyLog;

namespace VessaCore {

namespace {

constexpr int DIRTY = 4;  // in _bufferDirty beside the index of the newest finished buffer
constexpr int INDEX = 3;
constexpr float SW = 256, SH = 240;

bool endsWith(const std::string& aText, const std::string& aEnd) {
  return aText.size() >= aEnd.size() && aText.compare(aText.size() - aEnd.size(), aEnd.size(), aEnd) == 0;
}

int64_t cpuNs(clockid_t aClock) {
  timespec t{};
  clock_gettime(aClock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

Stage::Node* findInScene(Stage::Node& aFrom, const std::string& aName) {
  Stage::Scene* scene = aFrom.GetScene();
  if (!scene) return nullptr;
  std::vector<Stage::Node*> found;
  scene->FindAll(aName, found);
  return found.empty() ? nullptr : found.front();
}

}  // namespace

GameScreenScript::PictureScale GameScreenScript::ScaleFor(float aW, float aH) {
  float f, g;
  if (aW > aH) {
    f = (aH - 20) / SH;
    if (SW * f > 0.55f * aW) f = 0.55f * aW / SW;
    g = aH - 20;
  } else {
    f = (aW - 20) / SW;
    g = SH * f;  // before the limit
    if (g > 0.55f * aH) f = 0.55f * aH / SH;
  }
  return {f, g / 2};
}

GameScreenScript::GameScreenScript() : _pacer(FramePacer::MarksFor(1024)) {}

GameScreenScript::~GameScreenScript() {
  if (_gameThread) _gameThread->Stop();
  _tasks.JoinAll();
}

// ---- set-up

void GameScreenScript::InitScene() {
  Stage::Engine* engine = Stage::Engine::Current();
  _clock = engine ? &engine->GetClock() : &Clock::System();
  OnClick("SaveLoadButton", [] { KIROGame::Instance().GoTo(std::make_shared<SaveLoadGameOption>(true), false); });
  OnClick("GameListButton", [] { KIROGame::Instance().GoTo(std::make_shared<ListGameOption>(), false); });
  OnClick("SettingButton", [] { KIROGame::Instance().GoTo(std::make_shared<SettingGameOption>(), false); });

  std::optional<std::string> name;
  if (auto* option = dynamic_cast<MainSceneOption*>(Option().get()); option && !option->GameName().empty())
    name = option->GameName();
  _gameName.reset();
  if (name && !endsWith(*name, SAVE_EXT)) _gameName = std::vector<std::string>{*name};

  GameCore::OPTS opts;
  opts.onFrame = [this](const uint32_t* aFrame) { OnConsoleFrame(aFrame); };
  opts.onAudioSample = [this](double aLeft, double aRight) {
    if (_audioManager) _audioManager->PutSample(static_cast<float>(aLeft), static_cast<float>(aRight));
  };
  opts.onStatusUpdate = [](const std::string& aText) { MyLog::log(aText); };
  _nes = GameCore::GameFactory::Create(opts);
  if (!_nes) {
    // Without a console there is nothing to play: a machine that does nothing, crashed.
    MyLog::error("no console to play on");
    _nes = std::make_unique<GameCore::IKIROGame>(opts);
    _nes->isCrash = true;
    _crashed = true;
  }

  if (Stage::Node* sound = findInScene(GetNode(), "SoundSystem")) _audioManager = sound->GetComponent<AudioManagerScript>();
  if (!_audioManager) MyLog::error("screen control missing: SoundSystem with its AudioManagerScript");

  InitGameScreen();
  _repeatIsUp = {{GameCore::ActionA, false}, {GameCore::ActionB, false}};
  _gameThread = std::make_unique<KIROCore::ThreadTimer>([this] { OnNesFrame(); },
                                                        static_cast<float>(_nes->frameRate) / 1000.0f, *_clock);
  // The console's own rate instead of the 25 ms the machine interface suggests.
  _gameThread->SetPeriodTicks(FramePacer::PERIOD_TICKS);
  LoadGame();

  if (engine) {
    Stage::Handle<GameScreenScript> self(this);
    engine->SetStatsSource([self]() -> std::optional<std::string> { return self ? self->StatsLine() : std::nullopt; });
  }
  if (name && endsWith(*name, SAVE_EXT)) {
    Pause();
    _loadName = *name;
    _busy = true;
    _state = GameState::WaitForLoad;
  } else {
    Resume();
  }
}

void GameScreenScript::InitGameScreen() {
  _bufferDirty = 2;
  _backBuffer = 0;
  _frontBuffer = 1;
  for (auto& b : _bytesBuffer) b.assign(PICTURE_BYTES, 0);
  _texture = std::make_shared<Stage::Texture>(static_cast<int>(SW), static_cast<int>(SH), Stage::PixelLayout::ARGB);
  _texture->SetSmooth(false);  // the console picture is never filtered
  _texture->SetOpaque(true);   // and every pixel of it is opaque
  // Opaque black until the first frame.
  for (int i = 0; i < PICTURE_BYTES; i += 4) _texture->Pixels()[i] = 0xFF;
  _texture->Apply();

  Stage::Node* screen = Control("GameScreen");
  if (!screen) {
    MyLog::error("screen control missing: GameScreen");
    return;
  }
  auto* sprite = screen->GetComponent<Stage::SpriteView>();
  if (!sprite) sprite = screen->AddComponent<Stage::SpriteView>();
  sprite->SetTexture(_texture);
  sprite->SetPivot({0.5f, 0});
  sprite->SetPixelsPerUnit(1);

  VessaSetting::LoadScreenSetting();
  const PictureScale s = ScaleFor(VessaSetting::CanvasWidth(), VessaSetting::CanvasHeight());
  screen->GetRect().SetLocalScale({s.scale, s.scale, 0});
  screen->GetRect().SetLocalPosition({0, s.y, 0});
  // The picture's parent hangs from the top of the canvas so that the picture starts just
  // under the top bar, whatever the scale.
  if (Stage::Node* area = screen->Parent(); area && area != ScreenObject())
    area->GetRect().SetAnchoredPosition({0, -(PICTURE_TOP + s.y + SH * s.scale)});

  // The drag keypad below the picture tells this screen its buttons.
  Stage::Node* pad = Control("KeyDragCanvas");
  auto* keypad = pad ? pad->GetComponent<Controls::Keypad2Script>() : nullptr;
  if (!keypad) {
    MyLog::error("screen control missing: KeyDragCanvas with its Keypad2Script");
    return;
  }
  keypad->Init();
  keypad->SetHandler(this);
  _keypad = Stage::Handle<Controls::Keypad2Script>(keypad);
}

void GameScreenScript::LoadGame() {
  if (!_gameName) return;
  const std::string& name = (*_gameName)[_gameIndex];
  _gameLoading = true;
  MyLog::log("Load File: " + name);
  try {
    std::lock_guard lock(_consoleLock);
    _nes->loadROM(name);
  } catch (const std::exception& e) {
    _nes->isCrash = true;
    MyLog::error(std::string("ex005: ") + e.what());
  }
  if (_nes->isCrash) {
    _crashed = true;
  } else {
    _hasGame = true;
    _battery.Load(*_nes);
  }
  _gameLoading = false;
  ShowTitle();
}

void GameScreenScript::ShowTitle() {
  Stage::Node* title = Control("Title");
  auto* text = title ? title->GetComponent<Stage::Text>() : nullptr;
  if (!text) return;
  std::string name = _nes->gameId();
  if (endsWith(name, ".nes")) name.resize(name.size() - 4);
  text->SetText(name);
}

// ---- the frame thread

void GameScreenScript::OnNesFrame() {
  if (_gameLoading.load()) return;
  if (_crashed.load()) {
    _gameThread->Pause();  // on its own thread: ends the loop, never waits for itself
    _crashPending = true;
    return;
  }
  const int64_t start = _clock->NowTicks();
  if (const int64_t pressed = _pressTicks.exchange(0); pressed != 0) {
    const int64_t wait = start - pressed;
    int64_t longest = _keyLatencyMax.load();
    while (wait > longest && !_keyLatencyMax.compare_exchange_weak(longest, wait)) {
    }
  }
  _framesStarted.fetch_add(1);
  try {
    std::lock_guard lock(_consoleLock);
    _nes->frame(false);
  } catch (const std::exception& e) {
    _nes->isCrash = true;
    MyLog::error(e.what());
  }
  if (_nes->isCrash) {
    _crashed = true;
    _gameThread->Pause();
    _crashPending = true;
    return;
  }
  _lastFrameTicks = _clock->NowTicks();
  _framesRun.fetch_add(1);
  ReleasePending();
  // The period up to the next deadline, from the sound ring's fill.
  const FramePacer::Decision d = _pacer.Next(_audioManager ? _audioManager->PacingFill() : std::nullopt);
  _gameThread->SetPeriodTicks(d.periodTicks);
  if (_audioManager) _audioManager->AdjustPairs(d.pairs);
  _smoothedFill = _pacer.SmoothedFill() ? static_cast<int>(*_pacer.SmoothedFill()) : 0;
}

void GameScreenScript::OnConsoleFrame(const uint32_t* aFrame) {
  std::memcpy(_bytesBuffer[_backBuffer].data(), aFrame, PICTURE_BYTES);
  // Publish it as the newest finished picture and take the one it replaces to write next.
  _backBuffer = _bufferDirty.exchange(_backBuffer | DIRTY, std::memory_order_acq_rel) & INDEX;
}

// ---- the UI thread

void GameScreenScript::UploadPicture() {
  if (_gameLoading.load() || !(_bufferDirty.load(std::memory_order_acquire) & DIRTY)) return;
  _frontBuffer = _bufferDirty.exchange(_frontBuffer, std::memory_order_acq_rel) & INDEX;
  _texture->LoadRaw(_bytesBuffer[_frontBuffer].data(), PICTURE_BYTES);
  _texture->Apply();
}

void GameScreenScript::OnFrame(float) { UploadPicture(); }

void GameScreenScript::UpdateScene() {
  if (_crashPending.exchange(false)) HandleCrash();
  FixedUpdateDispatchTask();
}

void GameScreenScript::HandleCrash() {
  Pause();
  // The quick save goes only when it is the crashed game's: a broken cartridge must not cost
  // another game's quick save, and a game that crashes at once must not be resumed forever.
  const std::string quick = GameSetting::GetSavePath(QUICK_SAVE);
  if (KIROCore::SaveUtils::IsFileExist(quick)) {
    const std::string crashed = _nes->gameId();
    const std::optional<Bytes> data = KIROCore::SaveUtils::LoadFile(quick);
    if (!crashed.empty() && data && _nes->snapshotGameId(*data) == crashed) KIROCore::IOUtils::TryDeleteFile(quick);
  }
  ShowMessage("Game Crash!");
}

bool GameScreenScript::FixedUpdateDispatchTask() {
  std::vector<SavedPicture> pictures;
  {
    std::lock_guard lock(_waitLock);
    pictures.swap(_picturesDue);
  }
  for (const SavedPicture& p : pictures) {
    // The slot's picture, only now that its snapshot is safely written.
    if (!VessaSaveUtils::SaveTexture(*p.picture, p.path, true)) MyLog::error("slot picture not written: " + p.path);
    ShowMessage("Saved!");
  }
  GameState r = _state.load();
  if (r == GameState::Idle) return false;
  if (_crashed.load() && r != GameState::WaitForReset) {
    _state = GameState::WaitForReset;
    return true;
  }
  if (!_state.compare_exchange_strong(r, GameState::Idle)) return true;  // a worker changed it meanwhile
  switch (r) {
    case GameState::WaitForSave: StartSaveTask(); break;
    case GameState::WaitForLoad: StartLoadTask(); break;
    case GameState::WaitForPause: Pause(); break;
    case GameState::WaitForResume:
      _busy = false;
      ResumeNow();
      break;
    case GameState::WaitForReadRom: ReadRom(); break;
    case GameState::WaitForReset: {
      std::string message;
      {
        std::lock_guard lock(_waitLock);
        message.swap(_resetMessage);
      }
      GoToListWith(message);
      break;
    }
    default: break;
  }
  return true;
}

void GameScreenScript::GoToListWith(const std::string& aMessage) {
  _busy = false;
  KIROGame::Instance().GoTo(std::make_shared<ListGameOption>(), true);
  if (aMessage.empty()) return;
  // The list is built at the start of the next frame; its posted work runs after that, so the
  // toast lands on the list instead of on this screen, which goes with the load.
  if (Stage::Engine* engine = Stage::Engine::Current()) engine->Post([aMessage] { ToastUtils::Show(aMessage); });
}

void GameScreenScript::StartSaveTask() {
  if (!GameSetting::IsPlainFileName(_saveName)) {
    MyLog::error("not a save name: " + _saveName);
    ShowMessage("Can not save!");
    _state = GameState::WaitForResume;
    return;
  }
  UploadPicture();  // the picture of the moment that is saved
  SavedPicture picture{std::make_shared<Stage::Texture>(_texture->Width(), _texture->Height(), _texture->Layout()),
                       GameSetting::GetSavePath(_saveName + PICTURE_EXT)};
  picture.picture->LoadRaw(_texture->Pixels(), _texture->ByteSize());
  const std::string path = GameSetting::GetSavePath(_saveName);
  _tasks.Run([this, path, picture] {
    Bytes bytes;
    {
      std::lock_guard lock(_consoleLock);
      bytes = _nes->ToBytes();
    }
    if (bytes.empty() || !KIROCore::SaveUtils::SaveFile(bytes, path, true)) {
      MyLog::error("save not written: " + path);
      ShowMessage("Can not save!");
    } else {
      std::lock_guard lock(_waitLock);
      _picturesDue.push_back(picture);  // its picture goes with it, written by the UI thread
    }
    GameState idle = GameState::Idle;
    _state.compare_exchange_strong(idle, GameState::WaitForResume);
  });
}

void GameScreenScript::StartLoadTask() {
  const std::string path = _loadName;
  const bool quick = endsWith(path, QUICK_SAVE);
  const bool hadGame = GameRunning();
  _tasks.Run([this, path, quick, hadGame] {
    std::optional<Bytes> data = KIROCore::SaveUtils::LoadFile(path);
    GameState next;
    if (data && !data->empty()) {
      std::lock_guard lock(_waitLock);
      _waitData = std::move(*data);
      next = GameState::WaitForReadRom;
    } else if (hadGame) {
      ShowMessage("Load Fail!");
      next = GameState::WaitForResume;
    } else {
      // Nothing runs to go back to: the game list, with the message unless it was the quick
      // save of the start-up that is simply not there.
      std::lock_guard lock(_waitLock);
      _resetMessage = quick ? "" : "Load Fail!";
      next = GameState::WaitForReset;
    }
    GameState idle = GameState::Idle;
    _state.compare_exchange_strong(idle, next);
  });
}

void GameScreenScript::ReadRom() {
  Bytes data;
  {
    std::lock_guard lock(_waitLock);
    data.swap(_waitData);
  }
  const bool hadGame = GameRunning();
  Pause();
  bool ok = false;
  try {
    std::lock_guard lock(_consoleLock);
    ok = _nes->FromBytes(data);
  } catch (const std::exception& e) {
    MyLog::logException(e);
  }
  if (ok && !_nes->isCrash) {
    _hasGame = true;
    _crashed = false;
    _battery.Adopt(*_nes);
    ShowTitle();
    ShowMessage("Loaded!");
    _state = GameState::WaitForResume;
    return;
  }
  // The restore is all or nothing: a running game goes on as it was.
  if (hadGame && !_nes->isCrash) {
    ShowMessage("Load Fail!");
    _state = GameState::WaitForResume;
    return;
  }
  if (_nes->isCrash && hadGame) _crashed = true;
  {
    std::lock_guard lock(_waitLock);
    _resetMessage = "Load Fail!";
  }
  _state = GameState::WaitForReset;
}

bool GameScreenScript::GameRunning() const { return _hasGame && !_crashed.load(); }

bool GameScreenScript::IsRunning() const { return _gameThread && _gameThread->IsAlive(); }

void GameScreenScript::Save(const std::string& aName) {
  Pause();
  _saveName = aName;
  _busy = true;
  _state = GameState::WaitForSave;
}

void GameScreenScript::Load(const std::string& aName) {
  Pause();
  _loadName = aName;
  _busy = true;
  _state = GameState::WaitForLoad;
}

void GameScreenScript::ProcessBack(const std::optional<PageParams>& aParam) {
  if (!aParam) return;
  const std::string save = DictionaryExtension::GetValue(*aParam, PageParam::SaveGame, std::string());
  if (!save.empty()) {
    Save(save);
    return;
  }
  const std::string load = DictionaryExtension::GetValue(*aParam, PageParam::LoadGame, std::string());
  if (!load.empty()) Load(load);
}

void GameScreenScript::Pause() {
  // Stop lets the frame in progress finish, so nothing overlaps a snapshot taken after this.
  if (_gameThread) _gameThread->Stop();
  if (_audioManager) _audioManager->Pause();
  _running = false;
  if (GameRunning()) {
    std::lock_guard lock(_consoleLock);
    _battery.Store(*_nes);
  }
}

void GameScreenScript::Resume() {
  // A save or load in progress resumes the game itself when it is done.
  if (_busy.load() || _state.load() != GameState::Idle) return;
  ResumeNow();
}

void GameScreenScript::ResumeNow() {
  if (!_gameThread) return;
  if (_crashed.load()) {
    _crashPending = true;  // each resume shows the crash again and stays paused
    return;
  }
  if (!_shown || !_focused || _appPaused) return;
  if (_quickSaveTask.valid()) _quickSaveTask.wait();
  ApplyTurboSpeed();
  if (_running && _gameThread->IsAlive()) return;
  // The frame thread is stopped: the pacer can be set up afresh for the device's buffer.
  _pacer = FramePacer(FramePacer::MarksFor(_audioManager ? _audioManager->DeviceBufferPairs() : 1024));
  _gameThread->Resume();
  if (_audioManager) _audioManager->Resume();
  _running = true;
}

void GameScreenScript::QuickSave(bool aWait) {
  Pause();
  if (!GameRunning()) return;
  const std::string path = GameSetting::GetSavePath(QUICK_SAVE);
  auto task = [this, path] {
    Bytes bytes;
    {
      std::lock_guard lock(_consoleLock);
      bytes = _nes->ToBytes();
    }
    if (bytes.empty() || !KIROCore::SaveUtils::SaveFile(bytes, path, true)) MyLog::error("quick save not written: " + path);
  };
  if (_quickSaveTask.valid()) _quickSaveTask.wait();
  if (aWait) task();
  else _quickSaveTask = _tasks.Run(task);
}

void GameScreenScript::HideOrShow(bool aIsShow) {
  VessaScene::HideOrShow(aIsShow);
  _shown = aIsShow;
  if (aIsShow) Resume();
  else Pause();
}

void GameScreenScript::OnPause() {
  _appPaused = true;
  Pause();
}

void GameScreenScript::OnResume() {
  _appPaused = false;
  if (!_crashed.load()) Resume();
}

void GameScreenScript::OnFocusLost() {
  _focused = false;
  if (!_crashed.load()) QuickSave(false);
}

void GameScreenScript::OnFocusGained() {
  _focused = true;
  if (!_crashed.load()) Resume();
}

void GameScreenScript::DestroyScene() {
  ReleaseKeypad();
  Stage::Engine* engine = Stage::Engine::Current();
  if (engine) engine->SetStatsSource(nullptr);
  // Closing the window (or quit) writes the quick save as a focus loss does, and the program
  // waits for it: closing often comes without a focus loss.
  if (engine && engine->QuitRequested() && !_crashed.load()) QuickSave(true);
  else Pause();
  _tasks.JoinAll();
  _battery.Flush();
}

// ---- buttons

void GameScreenScript::ReleaseKeypad() {
  // Once this returns no repeat tick is inside this screen and none follows.
  if (Controls::Keypad2Script* keypad = _keypad.Get()) keypad->SetHandler(nullptr);
  _keypad.Reset();
}

void GameScreenScript::ApplyTurboSpeed() {
  Controls::Keypad2Script* keypad = _keypad.Get();
  Stage::Engine* engine = Stage::Engine::Current();
  if (!keypad || !engine) return;
  keypad->SetRepeatTime(Controls::Keypad1Script::TurboPeriod(engine->Prefs().Get(Controls::Keypad1Script::TURBO_PREFERENCE)));
}

void GameScreenScript::Down(GameButton aButton) {
  int64_t none = 0;
  _pressTicks.compare_exchange_strong(none, _clock->NowTicks());
  const int bit = 1 << aButton;
  _pendingUps.fetch_and(~bit);
  _downAt[aButton] = _framesStarted.load();
  _nes->buttonDown(0, aButton);
}

// A press shorter than a frame (a key tapped between two joypad reads) would never reach the
// game: its release waits until a frame that started after the press has ended.
void GameScreenScript::Up(GameButton aButton) {
  if (_framesRun.load() > _downAt[aButton] || !_running) {
    _nes->buttonUp(0, aButton);
    return;
  }
  _pendingUps.fetch_or(1 << aButton);
}

void GameScreenScript::ReleasePending() {
  if (_pendingUps.load() == 0) return;
  std::lock_guard lock(_buttonLock);
  const uint64_t done = _framesRun.load();
  for (int b = 0; b < BUTTON_SLOTS; b++) {
    const int bit = 1 << b;
    if ((_pendingUps.load() & bit) && done > _downAt[b]) {
      _pendingUps.fetch_and(~bit);
      _nes->buttonUp(0, b);
    }
  }
}

// The button table: plain buttons press their own joypad bit, the combined ones both A and B,
// and the turbo ones also note their phase for the repeat ticks.
void GameScreenScript::Press(GameButton aButton, bool aDown) {
  std::lock_guard lock(_buttonLock);
  const auto set = [&](GameButton b) { aDown ? Down(b) : Up(b); };
  switch (aButton) {
    case GameCore::Up:
    case GameCore::Down:
    case GameCore::Left:
    case GameCore::Right:
    case GameCore::ActionA:
    case GameCore::ActionB:
    case GameCore::Start:
    case GameCore::Select: set(aButton); break;
    case GameCore::ActionAA:
      set(GameCore::ActionA);
      _repeatIsUp[GameCore::ActionA] = !aDown;
      break;
    case GameCore::ActionBB:
      set(GameCore::ActionB);
      _repeatIsUp[GameCore::ActionB] = !aDown;
      break;
    case GameCore::ActionAB:
      set(GameCore::ActionA);
      set(GameCore::ActionB);
      break;
    case GameCore::ActionABAB:
      set(GameCore::ActionA);
      set(GameCore::ActionB);
      _repeatIsUp[GameCore::ActionAB] = !aDown;
      break;
    default: break;  // None, Func1 to Func3
  }
}

void GameScreenScript::OnPressed(GameButton aButton) {
  if (_nes) Press(aButton, true);
}

void GameScreenScript::OnReleased(GameButton aButton) {
  if (_nes) Press(aButton, false);
}

void GameScreenScript::OnRepeated(GameButton aButton) {
  if (!_nes) return;
  GameButton phase;
  switch (aButton) {
    case GameCore::ActionAA: phase = GameCore::ActionA; break;
    case GameCore::ActionBB: phase = GameCore::ActionB; break;
    case GameCore::ActionABAB: phase = GameCore::ActionAB; break;
    default: return;  // only the turbo buttons repeat
  }
  std::lock_guard lock(_buttonLock);
  // Held turbo buttons alternate at each tick, the first tick releasing.
  if (_repeatIsUp[phase]) OnPressed(aButton);
  else OnReleased(aButton);
}

// ---- statistics

std::optional<std::string> GameScreenScript::StatsLine() {
  Stage::Engine* engine = Stage::Engine::Current();
  const uint64_t frames = _framesRun.load();
  if (!engine || frames == 0 || !IsRunning()) {
    _stats.started = false;  // a pause starts a fresh second afterwards
    return std::nullopt;
  }
  const int64_t now = _clock->NowTicks();
  const int64_t cpu = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
  const int64_t ui = cpuNs(CLOCK_THREAD_CPUTIME_ID);
  const uint64_t display = engine->FrameCount();
  const int64_t lastFrame = _lastFrameTicks.load();
  if (!_stats.started) {
    _stats = StatsWindow{true, frames, lastFrame, now, cpu, ui, display};
    _keyLatencyMax = 0;
    return std::nullopt;
  }
  if (now - _stats.wallTicks < Clock::TICKS_PER_SECOND) return std::nullopt;
  const double fps = lastFrame > _stats.frameTicks
                         ? static_cast<double>(frames - _stats.frames) * Clock::TICKS_PER_SECOND / (lastFrame - _stats.frameTicks)
                         : 0.0;
  const double wallNs = static_cast<double>(now - _stats.wallTicks) * 100;
  const double cpuShare = 100.0 * static_cast<double>(cpu - _stats.cpuNs) / wallNs;
  const uint64_t displayFrames = display > _stats.displayFrames ? display - _stats.displayFrames : 1;
  const double uiMs = static_cast<double>(ui - _stats.uiNs) / 1e6 / static_cast<double>(displayFrames);
  const int ring = _audioManager ? _audioManager->RingPairs() : 0;
  const long long underruns = _audioManager ? _audioManager->Underruns() : 0;
  const long long overruns = _audioManager ? _audioManager->OverrunPairs() : 0;
  char latency[32];
  if (_audioManager && _audioManager->SoundOn())
    std::snprintf(latency, sizeof latency, "%d ms",
                  static_cast<int>((_smoothedFill.load() + _audioManager->DeviceBufferPairs()) * 1000.0 / 44100 + 0.5));
  else
    std::snprintf(latency, sizeof latency, "off");
  char key[32];
  if (const int64_t k = _keyLatencyMax.exchange(0); k > 0)
    std::snprintf(key, sizeof key, "%.1f ms", static_cast<double>(k) / Clock::TICKS_PER_MS);
  else
    std::snprintf(key, sizeof key, "-");
  char line[256];
  std::snprintf(line, sizeof line,
                "stats: %.2f fps, ring %d pairs, underruns %lld, overruns %lld, latency %s, key %s, ui %.2f ms/frame, cpu %.1f %%",
                fps, ring, underruns, overruns, latency, key, uiMs, cpuShare);
  _stats = StatsWindow{true, frames, lastFrame, now, cpu, ui, display};
  return std::string(line);
}

}  // namespace VessaCore
