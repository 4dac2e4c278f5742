/*
 * Swaps a node's picture while pointers hold it. OnCreated keeps the resting texture, loads the
 * pressed one and hooks the node's pointer relay, whose callbacks call Show. Configure has to run
 * first, since the path is read only in OnCreated.
 */
#include "controls/PressedPictureScript.h"

#include <nlohmann/json.hpp>

#include "stage/Engine.h"
#include "stage/Image.h"
#include "stage/Node.h"
#include "stage/PointerRelay.h"

namespace Controls {

void PressedPictureScript::Configure(const nlohmann::json& aParams) {
  if (aParams.is_object()) _pressedPath = aParams.value("pressed", std::string());
}

void PressedPictureScript::OnCreated() {
  Stage::Node& node = GetNode();
  _image = node.GetComponent<Stage::Image>();
  if (!_image) return;
  // Taken once, here: a release brings back this texture even if the picture was changed later.
  _rest = _image->GetTexture();
  if (Stage::Engine* e = Stage::Engine::Current(); e && !_pressedPath.empty()) _pressed = e->GetAssets().Picture(_pressedPath);
  auto* relay = node.GetComponent<Stage::PointerRelay>();
  if (!relay) relay = node.AddComponent<Stage::PointerRelay>();
  Stage::Handle<PressedPictureScript> self(this);
  Stage::Handle<Stage::PointerRelay> from(relay);
  relay->AddPressed([self](const Stage::PointerEvent&) {
    if (auto* s = self.Get()) s->Show(true);
  });
  relay->AddReleased([self, from](const Stage::PointerEvent&) {
    // With two fingers down, lifting one leaves a count of 1 and the pressed picture stays.
    auto* s = self.Get();
    auto* r = from.Get();
    if (s && (!r || r->HeldCount() == 0)) s->Show(false);
  });
}

void PressedPictureScript::Show(bool aPressed) {
  _shown = aPressed;
  if (Stage::Image* img = _image.Get(); img && _pressed) img->SetTexture(aPressed ? _pressed : _rest);
}

}  // namespace Controls
