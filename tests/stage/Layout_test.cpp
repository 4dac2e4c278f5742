/*
 * Checks how JSON layouts turn into scenes and node trees, both the refusals and the successes.
 * Broken files are written into an extra asset root and loaded over a shown scene, which must
 * survive each failure with one logged error. The good layout is loaded once and its components,
 * templates and scripts are compared with the values expected from the file. A small script type,
 * registered before anything is loaded, records what it was given and what existed when it was
 * created.
 */
#include "stage/Layout.h"

#include <fstream>

#include "StageFixture.h"
#include "stage/Button.h"
#include "stage/GroupAlpha.h"
#include "stage/Image.h"
#include "stage/Script.h"
#include "stage/Text.h"
#include "stage/Toggle.h"
#include "stage/VerticalScrollView.h"

#include <nlohmann/json.hpp>

using namespace Stage;

namespace {

// Remembers what it saw when it was created.
struct Probe : Script {
  std::string param;
  bool sawOther = false;
  // Shared by all instances and kept between tests, so SetUp puts it back to zero.
  static inline int created = 0;
  void Configure(const nlohmann::json& p) override { param = p.value("word", ""); }
  void OnCreated() override {
    created++;
    // Finds the node only if it was built before this script's creation event, which is how the
    // build order becomes visible.
    sawOther = Engine::Current()->Find("Other") != nullptr;
  }
};

}  // namespace

class LayoutFiles : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    // Must come before the first Load: a layout naming an unregistered type is refused.
    registry.Register<Probe>("Probe");
    Probe::created = 0;
  }
};

TEST_F(LayoutFiles, BadLayoutsAreLoggedAndOpenNothing) {
  ASSERT_TRUE(Load("TestScene"));
  struct Case {
    std::string file;      // written to tests' scene folder copy; empty: no file at all
    std::string says;
  };
  const Case cases[] = {
      {"", "no layout file"},
      {"{\"nodes\": [ {\"name\": \"Canvas\", ", "not valid JSON"},
      {"[1, 2, 3]", "needs {\"nodes\""},
      {"{\"nodes\": [{\"name\": \"A\", \"size\": \"big\"}]}", "\"size\" needs [x, y]"},
      {"{\"nodes\": [{\"name\": 7}]}", "bad value for \"name\""},
      {"{\"nodes\": [{\"image\": {\"color\": \"red\"}}]}", "bad colour"},
      {"{\"nodes\": [{\"scripts\": [{\"type\": \"NoSuchScript\"}]}]}", "unknown script type"},
      {"{\"nodes\": [{\"template\": \"Prefabs/Missing\"}]}", "no template"},
      {"{\"nodes\": [{\"scroll\": {\"content\": \"Nope\"}}]}", "scroll content Nope not found"},
      {"{\"nodes\": [{\"children\": [{\"template\": \"Prefabs/Loop\"}]}]}", "nested too deep"},
  };
  const auto scenes = dir / "assets" / "scenes";
  std::filesystem::create_directories(scenes);
  // Adds the temporary folder to the places searched, so the files written in the loop can be
  // loaded by bare name.
  engine->GetAssets().AddRootFirst((dir / "assets").string());
  int n = 0;
  for (const auto& c : cases) {
    // A fresh name per case, Bad0 to Bad9, so no case can meet the file of another; Bad0 gets no
    // file.
    const std::string name = "Bad" + std::to_string(n++);
    if (!c.file.empty()) std::ofstream(scenes / (name + ".json")) << c.file;
    // Emptied for each case, so the count of one below belongs to this load alone.
    errors.clear();
    EXPECT_FALSE(Load(name)) << name;
    ASSERT_EQ(errors.size(), 1u) << name;
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    // The scene that was shown stays as it was.
    ASSERT_EQ(engine->Scenes().Count(), 1u);
    EXPECT_EQ(engine->Scenes().At(0)->Name(), "TestScene");
  }
  EXPECT_EQ(Probe::created, 0);
  // At run time a missing template is reported by a null result, which callers have to check.
  EXPECT_EQ(engine->Instantiate("Prefabs/Missing"), nullptr);
}

TEST_F(LayoutFiles, ComponentsTemplatesAndScripts) {
  // The streamed text is evaluated only if the assertion fails, so errors.back() is not touched on
  // an empty list after a good load.
  ASSERT_TRUE(Load("LayoutScene")) << errors.back();
  Node* panel = engine->Find("Panel");
  ASSERT_NE(panel, nullptr);
  auto* img = panel->GetComponent<Image>();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->GetColor(), *Color::Parse("#1E2228CC"));
  EXPECT_EQ(img->CornerRadius(), 32);
  EXPECT_EQ(panel->GetRect().Width(), 900);
  EXPECT_FLOAT_EQ(panel->GetRect().Pivot().y, 1);
  auto* text = engine->Find("Label")->GetComponent<Text>();
  EXPECT_EQ(text->GetText(), "Two\nlines");
  EXPECT_EQ(text->Align(), TextAlign::Right);
  EXPECT_TRUE(text->Bold());
  EXPECT_TRUE(engine->Find("Switch")->GetComponent<Toggle>()->IsOn());
  EXPECT_FALSE(engine->Find("Off")->GetComponent<Button>()->Interactable());
  EXPECT_FLOAT_EQ(engine->Find("Faded")->GetComponent<GroupAlpha>()->Alpha(), 0.5f);
  // Compares pointers: the content name in the file has to resolve to the very node in the tree,
  // not to a copy.
  EXPECT_EQ(engine->Find("View")->GetComponent<VerticalScrollView>()->Content(), engine->Find("Inner"));
  // The template's root, renamed and moved by the entry that uses it, with its children.
  Node* dialog = engine->Find("MyDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetRect().AnchoredPosition(), Vec2(0, 100));
  EXPECT_NE(dialog->FindDescendant("CancelButton"), nullptr);
  // Scripts: params reach them, and every root is built before any is created.
  auto* probe = engine->Find("ScriptHolder")->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->param, "hello");
  EXPECT_TRUE(probe->sawOther);
  EXPECT_EQ(Probe::created, 1);
  // A template built at run time under a parent, and as a root of the active scene.
  Node* extra = engine->Instantiate("Prefabs/SmallDialog", engine->Find("Background"));
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->Parent(), engine->Find("Background"));
  // A new child goes to the end: if the parent now has 4 children, the index is 3.
  EXPECT_EQ(extra->SiblingIndex(), static_cast<int>(extra->Parent()->ChildCount()) - 1);
  Node* loose = engine->Instantiate("Prefabs/SmallDialog");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Parent(), nullptr);
  // Without a parent, the scene is what holds a loose root.
  EXPECT_EQ(loose->GetScene(), engine->ActiveScene());
}
