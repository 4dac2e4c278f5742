#include "ui/ToastScript.h"

#include "stage/GroupAlpha.h"
#include "stage/Image.h"
#include "stage/Node.h"
#include "stage/Text.h"
#include "ui/VessaExtension.h"

namespace VessaCore {

void ToastScript::OnCreated() {
  _canvas = Stage::Handle<Stage::GroupAlpha>(GetNode().GetComponent<Stage::GroupAlpha>());
  _background = Stage::Handle<Stage::Image>(GetNode().GetComponent<Stage::Image>());
  if (Stage::Node* t = GetNode().FindChild("Text")) _text = Stage::Handle<Stage::Text>(t->GetComponent<Stage::Text>());
}

void ToastScript::OnStart() {
  SetAlpha(0);
  _hasTask = !_message.empty();
}

float ToastScript::Alpha() const { return _canvas ? _canvas->Alpha() : 0; }

void ToastScript::SetAlpha(float aAlpha) {
  if (_canvas) _canvas->SetAlpha(aAlpha);
}

void ToastScript::Show(const std::string& aText) {
  _message = aText;
  _hasTask = true;
  _steps.clear();
  _step = 0;
}

void ToastScript::ForceHide() {
  SetAlpha(0);
  _isShowed = false;
  _steps.clear();
  _step = 0;
}

void ToastScript::DoFadeIn() { Start({{Kind::FadeIn, 1}}); }

void ToastScript::DoFadeOut() { Start({{Kind::FadeOut, 1}}); }

void ToastScript::OnFixedStep() {
  if (!_hasTask) return;
  _hasTask = false;
  LayOut();
  Start({{Kind::FadeIn, FADE_SECONDS}, {Kind::Wait, STAY_SECONDS}, {Kind::FadeOut, FADE_SECONDS}, {Kind::Detach, 0}});
}

void ToastScript::LayOut() {
  if (!_text) return;
  _text->SetText(_message);
  const float w = _text->PreferredWidth() + MARGIN;
  const float h = _text->PreferredHeight() + MARGIN;
  VessaExtension::SetSize(GetNode(), w, h);
  // A pill whose centre lies DROP units below the toast's position (the middle of the screen).
  Stage::Rect& r = GetNode().GetRect();
  r.SetPivot({0.5f, 0.5f + DROP / h});
  if (_background) _background->SetCornerRadius(h / 2);
}

void ToastScript::Start(std::vector<Step> aSteps) {
  _steps = std::move(aSteps);
  _step = 0;
  Begin();
}

void ToastScript::Begin() {
  _begun = false;
  _ending = false;
  if (_step >= _steps.size()) return;
  const Step& s = _steps[_step];
  switch (s.kind) {
    case Kind::FadeIn:
      _isShowed = true;
      _t = 0;
      break;
    case Kind::FadeOut:
      _t = s.seconds;
      break;
    case Kind::Wait:
      _t = 0;
      break;
    case Kind::Detach:
      break;
  }
}

// One displayed frame of the running animation. A fade sets its value each frame from the
// time reached so far, then advances the time; the first frame past the end sets the end
// value, and the fade ends one frame later. A wait ends in the first frame at which its time
// has passed, and the next step runs in that same frame.
void ToastScript::OnFrame(float aSeconds) {
  while (_step < _steps.size()) {
    const Step& s = _steps[_step];
    switch (s.kind) {
      case Kind::FadeIn:
        if (_ending) break;
        if (_t <= s.seconds) {
          SetAlpha(_t / s.seconds);
          _t += aSeconds;
        } else {
          SetAlpha(1);
          _ending = true;
        }
        return;
      case Kind::FadeOut:
        if (_ending) break;
        if (_t >= 0) {
          SetAlpha(_t / s.seconds);
          _t -= aSeconds;
        } else {
          SetAlpha(0);
          _isShowed = false;
          _ending = true;
        }
        return;
      case Kind::Wait:
        if (_begun) _t += aSeconds;
        _begun = true;
        if (_t < s.seconds) return;
        break;
      case Kind::Detach:
        GetNode().SetParent(nullptr);
        _step = _steps.size();
        return;
    }
    _step++;
    Begin();
  }
}

}  // namespace VessaCore
