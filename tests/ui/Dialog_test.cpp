/*
 * Exercises the one shared dialog that screens reuse: where it is placed, how its panel is sized,
 * what its buttons do and what carries over from one use to the next. Each test starts on the game
 * list screen, fetches the dialog through DialogUtils::Create, sets it up, shows it and taps its
 * buttons through the pointer router. Much of the checking concerns state left by an earlier use,
 * because the same object is handed out again until its screen is destroyed.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "stage/Button.h"
#include "stage/Image.h"
#include "ui/DialogUtils.h"
#include "ui/ListGameOption.h"
#include "ui/SettingGameOption.h"
#include "ui/VessaExtension.h"

using namespace VessaCore;

namespace {

class Dialogs : public UiFixture {
 protected:
  // The dialog is placed under the active screen's Background, so a screen must be loaded first;
  // GoTo alone does not load it, the frames run by Step do.
  void SetUp() override {
    UiFixture::SetUp();
    Game().GoTo(std::make_shared<ListGameOption>(), true);
    Step(20);
  }
  // Gives null when there is no dialog, since FindDeepChild accepts a null root.
  Stage::Node* Part(const std::string& aName) { return VessaExtension::FindDeepChild(DialogUtils::Dialog(), aName); }
  void Click(const std::string& aButton) {
    Stage::Node* n = Part(aButton);
    // A failed ASSERT leaves only this helper, and the test that called it goes on.
    ASSERT_NE(n, nullptr) << aButton;
    ASSERT_TRUE(n->ActiveInHierarchy()) << aButton << " is not shown";
    Tap(*n);  // through the pointer router, as a finger would
  }
  float PanelHeight() { return Part("MainDialog")->GetRect().Height(); }
};

TEST_F(Dialogs, CreateCoversTheActiveBackgroundAsItsLastChildWithoutShowing) {
  DialogScript* d = DialogUtils::Create();
  ASSERT_NE(d, nullptr);
  Stage::Node* dialog = DialogUtils::Dialog();
  Stage::Node* background = engine->Find("Background");
  EXPECT_EQ(dialog->Parent(), background);
  EXPECT_EQ(dialog->SiblingIndex(), static_cast<int>(background->ChildCount()) - 1);
  EXPECT_EQ(dialog->GetRect().Size(), background->GetRect().Size());
  EXPECT_FALSE(d->IsShown());
  d->Show();
  EXPECT_TRUE(dialog->ActiveInHierarchy());
  // Built once: the next use moves the same dialog, again to the top of its siblings.
  background->CreateChild("LaterSibling");
  // The new sibling pushed the dialog off the last place, and Create must put it back there
  // without building a second one.
  EXPECT_EQ(DialogUtils::Create(), d);
  EXPECT_EQ(dialog->SiblingIndex(), static_cast<int>(background->ChildCount()) - 1);
}

TEST_F(Dialogs, PanelHeightFollowsTheDescriptionsLineBreaks) {
  DialogScript* d = DialogUtils::Create();
  const float width = Part("MainDialog")->GetRect().Width();
  // An empty text gives 150, one line gives 200, and each line break adds 80: the last text has
  // two breaks, so 200 + 2 * 80 = 360.
  const std::pair<std::string, float> table[] = {
      {"", 150}, {"One line", 200}, {"Two\nlines", 280}, {"This game will be removed\nThis slot\nwill become empty", 360}};
  for (auto& [text, height] : table) {
    d->SetupDescription(text);
    EXPECT_FLOAT_EQ(PanelHeight(), height) << text;
    EXPECT_FLOAT_EQ(Part("MainDialog")->GetRect().Width(), width);
    EXPECT_EQ(TextOf(Part("Description")), text);
  }
}

TEST_F(Dialogs, AButtonRunsItsActionThenClosesAndDoesSoAgainWhenReshown) {
  std::vector<std::string> order;
  DialogScript* d = DialogUtils::Create();
  // The action records whether the dialog is still shown when it runs, which proves that closing
  // comes second.
  d->SetupTitle("Delete?").SetupAction1("Delete", [&] { order.push_back(d->IsShown() ? "action while shown" : "action after close"); });
  d->Show();
  EXPECT_EQ(TextOf(Part("TitleText")), "Delete?");
  EXPECT_EQ(TextOf(VessaExtension::FindDeepChild(Part("Action1Button"), "Text")), "Delete");
  Click("Action1Button");
  EXPECT_EQ(order, (std::vector<std::string>{"action while shown"}));
  EXPECT_FALSE(d->IsShown());
  // Shown again without a new set-up: the same action.
  d->Show();
  Click("Action1Button");
  // Exactly two: showing the dialog again must neither lose the listener nor add it a second time.
  EXPECT_EQ(order.size(), 2u);
  EXPECT_FALSE(d->IsShown());
}

TEST_F(Dialogs, AButtonWithoutActionOnlyCloses) {
  int runs = 0;
  DialogScript* d = DialogUtils::Create();
  d->SetupAction2("Cancel", [&] { runs++; });
  d->SetupAction2("Cancel", nullptr);  // a new set-up replaces the old listeners
  d->Show();
  Click("Action2Button");
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(d->IsShown());
}

TEST_F(Dialogs, TheCloseButtonOfALaterDialogDoesNotRunAnEarlierDialogsCancelAction) {
  int earlierCancels = 0;
  DialogScript* d = DialogUtils::Create();
  d->SetupTitle("First").SetupActionCancel([&] { earlierCancels++; }).Show();
  Click("CancelButton");
  EXPECT_EQ(earlierCancels, 1);
  EXPECT_FALSE(d->IsShown());
  // Setting a cancel action takes no label, so the button keeps its X.
  EXPECT_EQ(TextOf(VessaExtension::FindDeepChild(Part("CancelButton"), "Text")), "X");

  // The next use sets no cancel action: its close button only closes.
  d = DialogUtils::Create();
  d->SetupTitle("Second").Show();
  Click("CancelButton");
  // Still 1 from the first dialog: the old cancel action must not survive into a use that sets
  // none.
  EXPECT_EQ(earlierCancels, 1);
  EXPECT_FALSE(d->IsShown());
}

// Unlike the cancel action, the label and action of an action button stay until they are set up
// again, so a caller must set up every button it relies on.
TEST_F(Dialogs, ButtonsAUseDoesNotSetUpKeepTheirEarlierActions) {
  int watched = 0;
  DialogScript* d = DialogUtils::Create();
  d->SetupAction1("Watch", [&] { watched++; });
  d = DialogUtils::Create();
  d->SetupTitle("Again").Show();
  EXPECT_EQ(TextOf(VessaExtension::FindDeepChild(Part("Action1Button"), "Text")), "Watch");
  Click("Action1Button");
  EXPECT_EQ(watched, 1);
}

TEST_F(Dialogs, ADeleteConfirmationsDangerColourDoesNotCarryOverToTheNextDialog) {
  // Looks the button up at every call, so it reads the current colour and not one remembered from
  // before.
  const auto colour = [&] { return Part("Action1Button")->GetComponent<Stage::Image>()->GetColor(); };
  DialogScript* d = DialogUtils::Create();
  EXPECT_EQ(colour(), DialogScript::ACCENT);
  d->SetupTitle("Delete?").SetupAction1("Delete", nullptr).SetupAction1Danger(true);
  EXPECT_EQ(colour(), DialogScript::DANGER);
  DialogUtils::Create()->SetupTitle("Load?");
  EXPECT_EQ(colour(), DialogScript::ACCENT);
}

TEST_F(Dialogs, ADialogDestroyedWithItsScreenIsBuiltAgain) {
  DialogUtils::Create()->SetupTitle("Old").Show();
  ASSERT_NE(DialogUtils::Dialog(), nullptr);
  Game().GoTo(std::make_shared<SettingGameOption>(), true);
  Step(20);
  // The alone screen destroyed the old scene and the dialog in it; the accessor must then report
  // null and not a stale pointer.
  EXPECT_EQ(DialogUtils::Dialog(), nullptr);
  DialogScript* d = DialogUtils::Create();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DialogUtils::Dialog()->GetScene()->Name(), "SettingScene");
  EXPECT_EQ(TextOf(Part("TitleText")), "");  // the template's, not the old dialog's
  EXPECT_FALSE(d->IsShown());
}

TEST_F(Dialogs, TheDialogGoesUnderTheTopScreenAndBlocksTheScreenBelowIt) {
  Game().GoTo(std::make_shared<SettingGameOption>(), false);
  Step(20);
  DialogScript* d = DialogUtils::Create();
  EXPECT_EQ(DialogUtils::Dialog()->GetScene()->Name(), "SettingScene");
  d->Show();
  // A press in the middle of the screen lands on the dialog's backdrop or panel, not the screen.
  Stage::Node* hit = engine->Pointers().HitTest(CenterOf(*engine->Find("Background")));
  ASSERT_NE(hit, nullptr);
  bool inDialog = false;
  for (Stage::Node* n = hit; n; n = n->Parent()) inDialog |= n == DialogUtils::Dialog();
  EXPECT_TRUE(inDialog) << hit->Name();
}

}  // namespace
