/*
 * Wires the guide screen's buttons once, as the scene is initialised, and shows the page address
 * in its text control.
 */
#include "screens/GuideScreenScript.h"

#include "stage/Engine.h"
#include "stage/Text.h"
#include "ui/KIROGame.h"

namespace VessaCore {

namespace {
// Looked up at each tap instead of being kept; null without a current engine, and the tap then
// does nothing.
Stage::Platform* platform() {
  Stage::Engine* e = Stage::Engine::Current();
  return e ? &e->GetPlatform() : nullptr;
}
}  // namespace

void GuideScreenScript::InitScene() {
  OnClick("BackButton", [] { KIROGame::Instance().GoBack(); });
  OnClick("CopyButton", [] {
    if (auto* p = platform()) p->SetClipboard(PELINOR_ROMS_URL);
  });
  OnClick("OpenBrowserButton", [] {
    if (auto* p = platform()) p->OpenUrl(PELINOR_ROMS_URL);
  });
  OnClick("VideoButton", [] {
    if (auto* p = platform()) p->OpenUrl(PELINOR_VIDEO_URL);
  });
  // The address the two buttons use, shown as the build sets it.
  if (Stage::Node* n = Control("AddressText"))
    if (auto* t = n->GetComponent<Stage::Text>()) t->SetText(PELINOR_ROMS_URL);
}

}  // namespace VessaCore
