#include "stage/Handle.h"

#include "StageFixture.h"
#include "stage/Button.h"
#include "stage/Script.h"

using namespace Stage;

namespace {
struct Counter : Script {
  static inline int destroyed = 0;
  void OnDestroyed() override { destroyed++; }
};
}  // namespace

class Handles : public StageFixture {};

TEST_F(Handles, ReadNullOnceTheirObjectIsGone) {
  registry.Register<Counter>("Counter");
  ASSERT_TRUE(Load("TestScene"));
  Handle<Node> ok(engine->Find("OkButton"));
  Handle<Button> button(ok->GetComponent<Button>());
  Handle<Node> loose(engine->Instantiate("Prefabs/SmallDialog"));  // a root of the active scene
  Handle<Node> placed(engine->Instantiate("Prefabs/SmallDialog", engine->Find("Background")));
  ASSERT_TRUE(ok && button && loose && placed);
  Counter::destroyed = 0;
  placed->AddComponent<Counter>();

  // Destroying a node: null at once, the destroyed event runs once.
  placed->Destroy();
  EXPECT_FALSE(placed);
  EXPECT_EQ(Counter::destroyed, 1);
  Step(20);

  // Unloading the scene: everything in it, also what was built into it later.
  engine->UnloadScene("TestScene");
  Step(20);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(button);
  EXPECT_FALSE(loose);
  EXPECT_EQ(button.Get(), nullptr);
  EXPECT_EQ(Counter::destroyed, 1);

  // A fresh load builds new objects; the old handles stay null.
  ASSERT_TRUE(Load("TestScene"));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Handle<Node>(engine->Find("OkButton")));
}
