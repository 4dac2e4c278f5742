#pragma once
#include <filesystem>
#include <string>

#include "GameScreenFixture.h"
#include "NeedsFixture.h"
#include "game/KIRORomWriter.h"
#include "screens/ListGameScriptEx.h"
#include "screens/SaveGameScript.h"
#include "stage/GalleryPicker.h"
#include "stage/Image.h"
#include "stage/Texture.h"
#include "stage/VerticalScrollView.h"
#include "ui/DialogUtils.h"
#include "ui/VessaExtension.h"
#include "util/ImageCodec.h"

// The game list and the save slots on the headless engine: the build's asset folder (with the
// packaged default game) searched last, and a gallery folder of the test's own.
class LibraryFixture : public GameScreenFixture {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override {
    GameScreenFixture::Configure(aOptions);
    aOptions.assetRoots.push_back(std::string(PELINOR_BINARY_DIR) + "/assets");
    aOptions.galleryDir = (dir / "gallery").string();
  }
  void SetUp() override {
    GameScreenFixture::SetUp();
    gallery = dir / "gallery";
    std::filesystem::create_directories(gallery);
  }
  static std::string DefaultGameImage() { return std::string(PELINOR_BINARY_DIR) + "/assets/resources/defaultgame.jpg"; }
  static std::string DefaultGameCartridge() { return std::string(PELINOR_BINARY_DIR) + "/assets/2048.nes"; }
  static bool HaveDefaultGame() { return std::filesystem::exists(DefaultGameImage()); }

  // A cartridge of our own (the default game when it was built, else a small one) packed into
  // a ROM image in the gallery folder.
  KIROCore::Bytes Cartridge() {
    if (auto b = KIROCore::SaveUtils::LoadFile(DefaultGameCartridge())) return *b;
    return RedCartridge();
  }
  void PutImage(const std::string& aName, const KIROCore::Bytes& aRom) {
    std::vector<uint8_t> rgba(64 * 60 * 4, 120);
    const auto cover = KIROCore::ImageCodec::EncodeJpeg({64, 60, rgba});
    ASSERT_TRUE(KIROCore::SaveUtils::SaveFile(GameCore::KIRORomWriter::Write(cover, aRom), (gallery / aName).string(), true));
  }
  void PutPhoto(const std::string& aName) {
    std::vector<uint8_t> rgba(80 * 40 * 4, 60);
    ASSERT_TRUE(KIROCore::SaveUtils::SaveFile(KIROCore::ImageCodec::EncodeJpeg({80, 40, rgba}), (gallery / aName).string(), true));
  }

  VessaCore::ListGameScriptEx* List() {
    Stage::Node* n = engine->Find("ListGameScript");
    return n ? n->GetComponent<VessaCore::ListGameScriptEx>() : nullptr;
  }
  Stage::Node* Slot(int i) { return engine->Find("Slot" + std::to_string(i)); }
  // The picture a slot shows.
  std::shared_ptr<Stage::Texture> PictureOf(Stage::Node* aSlot) {
    Stage::Node* p = aSlot ? aSlot->FindChild("Picture") : nullptr;
    auto* img = p ? p->GetComponent<Stage::Image>() : nullptr;
    return img ? img->GetTexture() : nullptr;
  }
  // Taps a node of a scroll view's content, scrolled into view first (as a user would).
  void TapShown(Stage::Node* aNode) {
    ASSERT_NE(aNode, nullptr);
    if (auto* view = aNode->GetComponentInParent<Stage::VerticalScrollView>(); view && &view->GetNode() != aNode)
      view->ScrollIntoView(*aNode);
    Tap(*aNode);
  }
  bool DialogShown() { return VessaCore::DialogUtils::Dialog() && VessaCore::DialogUtils::Dialog()->ActiveInHierarchy(); }
  std::string DialogText(const std::string& aPart) {
    return TextOf(VessaCore::VessaExtension::FindDeepChild(VessaCore::DialogUtils::Dialog(), aPart));
  }
  void TapDialog(const std::string& aButton) {
    Stage::Node* b = VessaCore::VessaExtension::FindDeepChild(VessaCore::DialogUtils::Dialog(), aButton);
    ASSERT_NE(b, nullptr) << aButton;
    Tap(*b);
  }
  // Taps an item of the open picker and lets the answer arrive.
  void Pick(const std::string& aItem) {
    Run(40);
    ASSERT_TRUE(Stage::GalleryPicker::IsOpen());
    TapName(aItem);
    Run(60);
  }

  std::filesystem::path gallery;
};
