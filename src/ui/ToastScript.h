#pragma once
#include <string>
#include <vector>

#include "stage/Handle.h"
#include "stage/Script.h"

namespace Stage {
class GroupAlpha;
class Image;
class Text;
}  // namespace Stage

namespace VessaCore {

// The shared toast (template "Prefabs/ToastView"): its root carries this script, the
// background image and a group transparency; a child "Text" holds the message. A message
// given with Show is laid out at the next fixed step (background = the text's preferred size
// plus a 5-unit margin) and shown: fade in over 0.4 s, 0.7 s on screen, fade out over 0.4 s,
// then the toast leaves its screen. Fades advance by each displayed frame's duration.
class ToastScript : public Stage::Script {
 public:
  static constexpr float FADE_SECONDS = 0.4f;
  static constexpr float STAY_SECONDS = 0.7f;
  static constexpr float MARGIN = 5;
  // Where the toast's centre sits below the middle of the screen, in canvas units: near the
  // lower third.
  static constexpr float DROP = 400;

  void OnCreated() override;
  void OnStart() override;
  void OnFixedStep() override;
  void OnFrame(float aSeconds) override;

  // Shows aText from a fade in at the next fixed step, ending any running animation.
  void Show(const std::string& aText);
  // Hidden at once; any running animation ends.
  void ForceHide();
  // A single fade of 1 second.
  void DoFadeIn();
  void DoFadeOut();

  bool IsShowed() const { return _isShowed; }
  bool HasTask() const { return _hasTask; }
  const std::string& Message() const { return _message; }
  float Alpha() const;
  bool IsAnimating() const { return _step < _steps.size(); }

 private:
  enum class Kind { FadeIn, FadeOut, Wait, Detach };
  struct Step {
    Kind kind;
    float seconds;
  };
  void Start(std::vector<Step> aSteps);
  void Begin();
  void SetAlpha(float aAlpha);
  void LayOut();

  Stage::Handle<Stage::GroupAlpha> _canvas;
  Stage::Handle<Stage::Text> _text;
  Stage::Handle<Stage::Image> _background;
  std::string _message;
  bool _hasTask = false;
  bool _isShowed = false;

  std::vector<Step> _steps;
  size_t _step = 0;
  bool _begun = false;  // the current step has run its first frame
  bool _ending = false;  // a fade has reached its end value; it ends one frame later
  float _t = 0;
};

}  // namespace VessaCore
