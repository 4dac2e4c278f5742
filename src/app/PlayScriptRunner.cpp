/*
 * Carries out a play script inside the running app, one step per frame. Attach hooks Tick into the
 * engine's frames; Tick calls StartCommand for the current command again and again until it
 * reports being done, and Next then moves on. Input commands are turned into SDL events and handed
 * to the engine's event handler, while expectations search the live scenes through Resolve and
 * TextShown. The first failure prints the script line and quits with 1; reaching the end or a quit
 * command quits with 0.
 */
#include "app/PlayScriptRunner.h"

#include <SDL.h>

#include "stage/Backend.h"
#include "stage/Engine.h"
#include "stage/GroupAlpha.h"
#include "stage/Node.h"
#include "stage/Text.h"
#include "stage/VerticalScrollView.h"

namespace Pelinor {

using Kind = PlayScript::Kind;
using Stage::Node;

namespace {
constexpr int DRAG_STEPS = 10;
}

PlayScriptRunner::PlayScriptRunner(Stage::Engine& aEngine, PlayScript aScript, FILE* aErr, PrefSetter aPrefs)
    : _engine(aEngine), _script(std::move(aScript)), _err(aErr), _prefs(std::move(aPrefs)) {}

void PlayScriptRunner::Attach() {
  // The hook keeps a plain pointer to this object, so the runner must outlive the engine's loop.
  _engine.AddFrameHook([this] { Tick(); });
}

// "Menu/Item#1" becomes the parts Menu and Item with index 1, which picks the second Item found
// under a Menu; without a number the first match is taken. The target must have passed the
// parser's check, because stoul throws when no digits follow the '#'.
Node* PlayScriptRunner::Resolve(Stage::Engine& aEngine, const std::string& aTarget) {
  std::string path = aTarget;
  size_t index = 0;
  if (const size_t hash = path.rfind('#'); hash != std::string::npos) {
    index = std::stoul(path.substr(hash + 1));
    path = path.substr(0, hash);
  }
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Candidates for each part: active descendants of that name under the previous part's.
  std::vector<Node*> current = aEngine.FindAll(parts[0]);
  for (size_t p = 1; p < parts.size(); p++) {
    std::vector<Node*> next;
    for (Node* parent : current)
      parent->Walk([&](Node& n) {
        // Walk visits the parent as well, so it is left out: a part has to match below the
        // previous one. Any depth will do, not just direct children.
        if (&n != parent && n.Name() == parts[p] && n.ActiveInHierarchy() && !n.IsDestroyed()) next.push_back(&n);
      });
    current = std::move(next);
  }
  // An index past the matches means not found, the same as no match at all.
  return index < current.size() ? current[index] : nullptr;
}

// Looks for the text as a part of any visible label, so "Start" also matches "Start game". Scenes
// on their way out are skipped.
bool PlayScriptRunner::TextShown(Stage::Engine& aEngine, const std::string& aText) {
  auto& scenes = aEngine.Scenes();
  for (size_t i = 0; i < scenes.Count(); i++) {
    Stage::Scene* s = scenes.At(i);
    if (s->IsUnloading()) continue;
    bool found = false;
    s->Walk([&](Node& n) {
      if (found) return;
      auto* t = n.GetComponent<Stage::Text>();
      if (!t || !t->Enabled() || !n.ActiveInHierarchy() || t->GetColor().a <= 0) return;
      if (t->GetText().find(aText) == std::string::npos) return;
      float alpha = 1;
      // Group opacities multiply up the parent chain: a group at 0.5 inside one at 0.01 gives
      // 0.005, which is below the limit and counts as hidden although each group is above zero.
      for (Node* a = &n; a; a = a->Parent())
        if (auto* g = a->GetComponent<Stage::GroupAlpha>(); g && g->Enabled()) alpha *= g->Alpha();
      if (alpha > 0.01f) found = true;
    });
    if (found) return true;
  }
  return false;
}

void PlayScriptRunner::Fail(const std::string& aWhy) {
  const auto& c = _script.Commands()[_index];
  std::fprintf(_err, "pelinor: script line %d failed: %s (%s)\n", c.line, c.source.c_str(), aWhy.c_str());
  std::fflush(_err);
  // Set so that Tick does nothing more in the frames that may still run before the engine stops.
  _finished = true;
  _engine.Quit(1);
}

void PlayScriptRunner::Next() {
  _index++;
  // Clearing this makes the next command take its deadline from its own first frame, not from this
  // one's.
  _started = false;
  _phase = 0;
}

void PlayScriptRunner::Mouse(uint32_t aType, Stage::Vec2 aScreen) {
  Stage::Backend& b = _engine.GetBackend();
  const int x = static_cast<int>(aScreen.x / b.EventScaleX());
  // The engine's y grows upwards and SDL's downwards, so y is flipped before scaling. With a pixel
  // height of 1920 and an event scale of 2, the point (400, 1500) becomes (200, 210).
  const int y = static_cast<int>((_engine.GetCamera().PixelHeight() - aScreen.y) / b.EventScaleY());
  SDL_Event e{};
  e.type = aType;
  if (aType == SDL_MOUSEMOTION) {
    e.motion.which = 0;
    e.motion.x = x;
    e.motion.y = y;
    // Marks the left button as held, which makes the motion a drag and not a hover.
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = aType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  _engine.HandleEvent(e);
}

void PlayScriptRunner::Window(uint8_t aEvent) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = aEvent;
  _engine.HandleEvent(e);
}

void PlayScriptRunner::App(uint32_t aType) {
  SDL_Event e{};
  e.type = aType;
  _engine.HandleEvent(e);
}

void PlayScriptRunner::KeyEvent(const std::string& aKey, bool aDown) {
  SDL_Event e{};
  e.type = aDown ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = aDown ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = SDL_GetKeyFromName(aKey.c_str());
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  _engine.HandleEvent(e);
}

// Returns true when the current command is done (or failed).
bool PlayScriptRunner::StartCommand() {
  const auto& c = _script.Commands()[_index];
  const int64_t now = _engine.GetClock().NowTicks();
  const auto deadline = [&](double s) { return now + static_cast<int64_t>(s * KIROCore::Clock::TICKS_PER_SECOND); };
  // The deadline is fixed on the first call only; computing it every frame would push it ahead
  // forever.
  if (!_started) {
    _started = true;
    _deadline = deadline(c.seconds);
  }
  switch (c.kind) {
    case Kind::Wait:
      return now >= _deadline;
    case Kind::Tap:
    case Kind::Drag: {
      if (_phase == 0) {
        // Looked up once, with no waiting: a target that is not there yet fails at once, so a
        // script should expect the object first.
        Node* n = Resolve(_engine, c.target);
        if (!n) {
          Fail("no active object " + c.target);
          return true;
        }
        // Scrolling comes before the position is read, as it moves the object. The scroll view
        // itself is not scrolled into view.
        if (auto* sv = n->GetComponentInParent<Stage::VerticalScrollView>(); sv && &sv->GetNode() != n) sv->ScrollIntoView(*n);
        _from = _engine.Pointers().ScreenArea(*n).Center();
        // DX and DY are canvas units, and the camera's scale turns them into pixels: 100 units at
        // a scale of 0.5 move the pointer by 50.
        const float s = _engine.GetCamera().Scale();
        _to = _from + Stage::Vec2{c.dx * s, c.dy * s};
        Mouse(SDL_MOUSEBUTTONDOWN, _from);
        _phase = 1;
        return false;
      }
      // Phases 1 to 10 each send one motion, at 0.1 up to 1.0 of the way, and phase 11 falls
      // through to the release. A drag thus takes 12 frames with its press, and a tap takes 2.
      if (c.kind == Kind::Drag && _phase <= DRAG_STEPS) {
        const float f = static_cast<float>(_phase) / DRAG_STEPS;
        Mouse(SDL_MOUSEMOTION, _from + (_to - _from) * f);
        _phase++;
        return false;
      }
      Mouse(SDL_MOUSEBUTTONUP, c.kind == Kind::Drag ? _to : _from);
      return true;
    }
    case Kind::Key:
      // Without an action both conditions hold, so press and release are sent in the same frame.
      if (c.keyAction != PlayScript::KeyAction::Up) KeyEvent(c.key, true);
      if (c.keyAction != PlayScript::KeyAction::Down) KeyEvent(c.key, false);
      return true;
    case Kind::FocusLost:
      Window(SDL_WINDOWEVENT_FOCUS_LOST);
      return true;
    case Kind::FocusGained:
      Window(SDL_WINDOWEVENT_FOCUS_GAINED);
      return true;
    case Kind::Pause:
      App(SDL_APP_WILLENTERBACKGROUND);
      return true;
    case Kind::Resume:
      App(SDL_APP_DIDENTERFOREGROUND);
      return true;
    case Kind::Pref:
      if (_prefs) _prefs(c.key, c.value);
      return true;
    case Kind::Screenshot:
      if (!_engine.Screenshot(c.text)) Fail("cannot write " + c.text);
      return true;
    case Kind::ExpectText:
      // The text is looked for before the clock is checked, so even a timeout of 0 gets one look.
      if (TextShown(_engine, c.text)) return true;
      if (now >= _deadline) Fail("no such text after " + std::to_string(c.seconds) + " s");
      return now >= _deadline;
    case Kind::ExpectNoText:
      // The reverse of the case above: one sighting fails the command, and success comes only when
      // the time has run out.
      if (TextShown(_engine, c.text)) {
        Fail("the text appeared");
        return true;
      }
      return now >= _deadline;
    case Kind::ExpectObject:
      if (Resolve(_engine, c.target)) return true;
      if (now >= _deadline) Fail("no such object after " + std::to_string(c.seconds) + " s");
      return now >= _deadline;
    case Kind::ExpectNoObject:
      if (Resolve(_engine, c.target)) {
        Fail("the object is there");
        return true;
      }
      return now >= _deadline;
    case Kind::Drop: {
      // As the window brings it: the receiver frees the text.
      SDL_Event e{};
      e.type = SDL_DROPFILE;
      // Allocated with SDL's own function so that it can be released with SDL_free.
      e.drop.file = SDL_strdup(c.text.c_str());
      _engine.HandleEvent(e);
      return true;
    }
    case Kind::Quit:
      _finished = true;
      _engine.Quit(0);
      return true;
  }
  return true;
}

void PlayScriptRunner::Tick() {
  if (_finished) return;
  // At most one command ends per frame, so that what it caused is drawn and stepped before
  // the next one looks.
  if (_index < _script.Commands().size()) {
    // After a failure or a quit the index stays where it is, as the run is over.
    if (StartCommand() && !_finished) Next();
    return;
  }
  // Reached one frame after the last command ended, so a script without quit still closes the app;
  // an empty script does so on its first frame.
  _finished = true;
  _engine.Quit(0);
}

}  // namespace Pelinor
