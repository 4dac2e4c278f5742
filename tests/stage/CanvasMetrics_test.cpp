#include "StageFixture.h"
#include "util/VessaSetting.h"

using VessaCore::VessaSetting;

// A window of 1620x2880 pixels: 1.5 pixels per canvas unit.
class CanvasMetrics : public StageFixture {
 protected:
  void Configure(Stage::EngineOptions& o) override {
    o.windowWidth = 1620;
    o.windowHeight = 2880;
  }
};

TEST_F(CanvasMetrics, TheFirstCanvasFixesTheValuesForTheRun) {
  // Nothing loaded yet: nothing is set, and the next call tries again.
  VessaSetting::LoadScreenSetting();
  EXPECT_FALSE(VessaSetting::ScreenSettingLoaded());
  EXPECT_EQ(VessaSetting::CanvasScale(), 0);
  ASSERT_TRUE(Load("TestScene"));
  VessaSetting::LoadScreenSetting();
  ASSERT_TRUE(VessaSetting::ScreenSettingLoaded());
  EXPECT_FLOAT_EQ(VessaSetting::CanvasScale(), 1.5f);
  EXPECT_FLOAT_EQ(VessaSetting::CanvasWidth(), 1080);
  EXPECT_FLOAT_EQ(VessaSetting::CanvasHeight(), 1920);
  const auto p = VessaSetting::PointToCanvas({300, 150});
  EXPECT_FLOAT_EQ(p.x, 200);
  EXPECT_FLOAT_EQ(p.y, 100);
  // A later canvas of another size changes nothing.
  engine->Find("Canvas")->GetRect().SetSizeDelta({500, 500});
  VessaSetting::LoadScreenSetting();
  EXPECT_FLOAT_EQ(VessaSetting::CanvasWidth(), 1080);
  // The data folder given to the engine stays through LoadAppSetting, as screens call it.
  VessaSetting::LoadAppSetting();
  EXPECT_EQ(VessaSetting::DataPath(), (dir / "data").string());
  EXPECT_EQ(engine->DataDir(), (dir / "data").string());
}
