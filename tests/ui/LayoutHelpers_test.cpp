/*
 * Checks the layout helpers on small hand-built node trees, and the screen metrics on a full
 * engine. The pivot helpers convert between a rectangle's centre, its lower-left corner and the
 * pivot point that the rectangle stores, so the cases differ mainly in the pivot. The metrics
 * tests show that the values are taken from the first canvas and then stay fixed, even when a
 * later canvas differs.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "stage/Canvas.h"
#include "stage/Node.h"
#include "ui/VessaExtension.h"
#include "util/VessaSetting.h"

using namespace VessaCore;
using Stage::Vec2;

namespace {

// An object of size 100 x 40 inside a 1000 x 800 parent.
struct Placed {
  Stage::Node parent{"Parent"};
  Stage::Node* object;
  explicit Placed(Vec2 aPivot) {
    // Positions in the tests count from the parent's pivot in its middle, not from a corner.
    parent.GetRect().SetSizeDelta({1000, 800});
    object = parent.CreateChild("Object");
    object->GetRect().SetSizeDelta({100, 40});
    object->GetRect().SetPivot(aPivot);
  }
};

void expectNear(Vec2 a, Vec2 b, const char* what) {
  // An absolute tolerance, because pivots such as 0.8 have no exact float value and expected zeros
  // would fail a relative comparison.
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

TEST(PivotHelpers, WorkedValues) {
  Placed lowerLeft({0, 0});
  VessaExtension::SetLocalCenterPos(*lowerLeft.object, {0, 0});
  // The pivot is the lower-left corner, half a size away from the centre: 0 - 50 and 0 - 20.
  expectNear(VessaExtension::GetLocalPos(*lowerLeft.object), {-50, -20}, "pivot (0, 0)");
  expectNear(VessaExtension::GetLocalLeftBottomPos(*lowerLeft.object), {-50, -20}, "lower-left of pivot (0, 0)");

  Placed middle({0.5f, 0.5f});
  VessaExtension::SetLocalCenterPos(*middle.object, {30, -70});
  expectNear(VessaExtension::GetLocalPos(*middle.object), {30, -70}, "pivot (0.5, 0.5)");
  // Half the size is taken from the centre: 30 - 50 = -20 and -70 - 20 = -90.
  expectNear(VessaExtension::GetLocalLeftBottomPos(*middle.object), {-20, -90}, "lower-left of pivot (0.5, 0.5)");

  Placed topRight({1, 1});
  topRight.object->GetRect().SetLocalPosition({10, 10, 5});
  // From the top-right corner the centre lies half a size back: 10 - 50 = -40 and 10 - 20 = -10.
  expectNear(VessaExtension::GetLocalCenterPos(*topRight.object), {-40, -10}, "centre of pivot (1, 1)");
  VessaExtension::SetLocalCenterPos(*topRight.object, {0, 0});
  EXPECT_FLOAT_EQ(topRight.object->GetRect().LocalPosition().z, 0);  // the depth becomes 0
}

TEST(PivotHelpers, TheCentreSetIsTheCentreReadForAnyPivot) {
  const Vec2 pivots[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {0.25f, 0.8f}, {0.5f, 0}};
  const Vec2 points[] = {{0, 0}, {123.5f, -40}, {-500, 390}};
  for (Vec2 pivot : pivots)
    for (Vec2 p : points) {
      // Built anew for each pair, so no position is left over from the point before.
      Placed placed(pivot);
      VessaExtension::SetLocalCenterPos(*placed.object, p);
      expectNear(VessaExtension::GetLocalCenterPos(*placed.object), p, "round trip");
    }
}

TEST(PivotHelpers, SetSizeKeepsASideGivenAsZero) {
  Placed placed({0.5f, 0.5f});
  // A 0 means that this side stays as it is, not that it becomes empty.
  VessaExtension::SetSize(*placed.object, 0, 30);
  EXPECT_FLOAT_EQ(placed.object->GetRect().Width(), 100);
  EXPECT_FLOAT_EQ(placed.object->GetRect().Height(), 30);
  VessaExtension::SetSize(*placed.object, 250, 0);
  EXPECT_FLOAT_EQ(placed.object->GetRect().Width(), 250);
  EXPECT_FLOAT_EQ(placed.object->GetRect().Height(), 30);
  // A stretched rectangle gets its size through the size delta as well.
  Stage::Node* stretched = placed.parent.CreateChild("Stretched");
  stretched->GetRect().SetAnchors({0, 0}, {1, 1});
  stretched->GetRect().SetSizeDelta({0, 0});
  VessaExtension::SetSize(*stretched, 0, 500);
  EXPECT_FLOAT_EQ(stretched->GetRect().Width(), 1000);
  EXPECT_FLOAT_EQ(stretched->GetRect().Height(), 500);
  // The anchors already span the parent's height of 800, so 500 - 800 = -300.
  EXPECT_FLOAT_EQ(stretched->GetRect().SizeDelta().y, -300);
}

TEST(FindDeepChild, PrefersADirectChildThenSearchesChildrenInOrder) {
  Stage::Node root("Root");
  Stage::Node* a = root.CreateChild("A");
  Stage::Node* b = root.CreateChild("B");
  Stage::Node* deepInA = a->CreateChild("Inner")->CreateChild("Target");
  Stage::Node* inB = b->CreateChild("Target");
  // The search goes depth first: the match under A lies one level deeper than the one under B and
  // still wins, because A is the earlier child.
  EXPECT_EQ(VessaExtension::FindDeepChild(&root, "Target"), deepInA);  // A's subtree comes first
  Stage::Node* direct = root.CreateChild("Target");
  EXPECT_EQ(VessaExtension::FindDeepChild(&root, "Target"), direct);  // a direct child wins over deeper ones
  EXPECT_EQ(VessaExtension::FindDeepChild(b, "Target"), inB);
  inB->SetActive(false);
  EXPECT_EQ(VessaExtension::FindDeepChild(b, "Target"), inB);  // inactive objects count
  EXPECT_EQ(VessaExtension::FindDeepChild(&root, "Nothing"), nullptr);
  EXPECT_EQ(VessaExtension::FindDeepChild(nullptr, "Target"), nullptr);
}

class DisplayMetrics : public UiFixture {
 protected:
  // A window at 1.5 pixels per canvas unit.
  void Configure(Stage::EngineOptions& aOptions) override {
    UiFixture::Configure(aOptions);
    // 1620 / 1080 and 2880 / 1920 are both 1.5, so the canvas keeps its 1080 x 1920 units.
    aOptions.windowWidth = 1620;
    aOptions.windowHeight = 2880;
  }
};

TEST_F(DisplayMetrics, TheFirstCanvasFixesTheValuesForTheRun) {
  // Called too early it must leave the values unset, so that a later call can still take them from
  // a real canvas.
  VessaSetting::LoadScreenSetting();  // no scene, no "Canvas": nothing is set
  EXPECT_FALSE(VessaSetting::ScreenSettingLoaded());
  EXPECT_EQ(VessaSetting::CanvasScale(), 0);
  EXPECT_EQ(VessaSetting::CanvasWidth(), 0);
  EXPECT_EQ(VessaSetting::CanvasHeight(), 0);

  ASSERT_TRUE(Load("ListGameScene"));
  Step(20);  // the screen's start reads them
  ASSERT_TRUE(VessaSetting::ScreenSettingLoaded());
  EXPECT_FLOAT_EQ(VessaSetting::CanvasScale(), 1.5f);
  EXPECT_FLOAT_EQ(VessaSetting::CanvasWidth(), 1080);
  EXPECT_FLOAT_EQ(VessaSetting::CanvasHeight(), 1920);
  const auto p = VessaSetting::PointToCanvas({300, 150});
  // Pixels are divided by the scale: 300 / 1.5 = 200 and 150 / 1.5 = 100.
  EXPECT_FLOAT_EQ(p.x, 200);
  EXPECT_FLOAT_EQ(p.y, 100);

  // A later canvas of another size changes nothing.
  ASSERT_TRUE(Load("SmallCanvasScene"));
  auto* canvas = engine->Find("Canvas")->GetComponent<Stage::Canvas>();
  canvas->SetReferenceSize({720, 1280});
  canvas->Fit(1620, 2880);
  // Makes sure the canvas really changed; a fresh reading would now give a width of 720 and a
  // scale of 1620 / 720 = 2.25.
  ASSERT_FLOAT_EQ(engine->Find("Canvas")->GetRect().Width(), 720);
  VessaSetting::LoadScreenSetting();
  EXPECT_FLOAT_EQ(VessaSetting::CanvasWidth(), 1080);
  EXPECT_FLOAT_EQ(VessaSetting::CanvasScale(), 1.5f);
}

}  // namespace
