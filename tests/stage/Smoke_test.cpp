/*
 * Runs one scene from loading through drawing and a tap to a screenshot, as a quick check that the
 * engine's parts work together.
 */
#include "stage/Button.h"
#include "stage/Text.h"
#include "stage/Toggle.h"
#include "StageFixture.h"

using namespace Stage;

class Smoke : public StageFixture {};

TEST_F(Smoke, LoadsDrawsAndClicks) {
  ASSERT_TRUE(Load("TestScene")) << (errors.empty() ? "" : errors.back());
  Node* ok = engine->Find("OkButton");
  ASSERT_NE(ok, nullptr);
  int clicks = 0;
  ok->GetComponent<Button>()->AddListener([&] { clicks++; });
  Step(50);
  Tap(*ok);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(engine->Screenshot((dir / "shot.png").string()));
  // The first picture is deleted with dir; this optional copy goes to a path of the caller's
  // choice.
  if (getenv("KEEP_SHOT")) engine->Screenshot(getenv("KEEP_SHOT"));
  EXPECT_GT(engine->Find("Title")->GetComponent<Text>()->PreferredWidth(), 100);
}
