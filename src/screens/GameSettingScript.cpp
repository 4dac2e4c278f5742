#include "screens/GameSettingScript.h"

#include "stage/Engine.h"
#include "stage/Toggle.h"
#include "ui/GuideSceneOption.h"
#include "ui/KIROGame.h"

namespace VessaCore {

void GameSettingScript::InitScene() {
  OnClick("BackButton", [] { KIROGame::Instance().GoBack(); });
  OnClick("GuideButton", [] { KIROGame::Instance().GoTo(std::make_shared<GuideSceneOption>(), false); });
  // States first, listeners after: opening the screen changes and writes nothing.
  const bool sound = KIROGame::Instance().SettingSound();
  if (Stage::Toggle* t = ToggleControl("SoundToggle")) {
    t->SetIsOnWithoutNotify(sound);
    t->AddListener([](bool aOn) { KIROGame::Instance().SetSettingSound(aOn); });
  }
  // The mode switch has no preference of its own; it starts as the sound switch does.
  if (Stage::Toggle* t = ToggleControl("ModeToggle")) {
    t->SetIsOnWithoutNotify(sound);
    Stage::Handle<GameSettingScript> self(this);
    t->AddListener([self](bool) {
      if (self) self->ShowMessage(WORKING_ON_IT);
    });
  }
  OnClick("PrivacyButton", [] {
    if (Stage::Engine* e = Stage::Engine::Current()) e->GetPlatform().OpenUrl(PELINOR_PRIVACY_URL);
  });
}

}  // namespace VessaCore
