#include "stage/Script.h"

#include <algorithm>
#include <stdexcept>

#include "StageFixture.h"
#include "stage/Button.h"

#include <nlohmann/json.hpp>

using namespace Stage;

namespace {

std::vector<std::string>* journal = nullptr;

// Writes each life event into the journal; throws from its fixed step when asked.
struct Recorder : Script {
  std::string tag = "r";
  int fixed = 0;
  int frames = 0;
  float seconds = 0;
  bool throwInStep = false;
  void Configure(const nlohmann::json& p) override { tag = p.value("tag", tag); }
  void note(const std::string& what) {
    if (journal) journal->push_back(tag + ":" + what);
  }
  void OnCreated() override { note("created"); }
  void OnStart() override { note("start"); }
  void OnFixedStep() override {
    if (fixed++ == 0) note("first step");
    if (throwInStep) throw std::runtime_error("boom");
  }
  void OnFrame(float s) override {
    frames++;
    seconds += s;
  }
  void OnDestroyed() override { note("destroyed"); }
  void OnPause() override { note("pause"); }
  void OnResume() override { note("resume"); }
  void OnFocusLost() override { note("focus lost"); }
  void OnFocusGained() override { note("focus gained"); }
  void OnKey(const KeyEvent& k) override { note(std::string("key ") + k.key + (k.down ? " down" : " up")); }
};

}  // namespace

class Scripts : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    journal = &events;
    registry.Register<Recorder>("Recorder");
    ASSERT_TRUE(Load("ScriptScene")) << errors.back();
    shown = engine->Find("Shown")->GetComponent<Recorder>();
    hidden = engine->Find("Background")->FindDescendant("Sleeper")->GetComponent<Recorder>();
    keeper = engine->Find("Background")->FindDescendant("Keeper")->GetComponent<Recorder>();
    keeper->SetRunsWhileHidden(true);
  }
  void TearDown() override {
    StageFixture::TearDown();
    journal = nullptr;
  }
  std::vector<std::string> events;
  Recorder* shown = nullptr;
  Recorder* hidden = nullptr;
  Recorder* keeper = nullptr;
};

TEST_F(Scripts, LifeEventsInOrderAndFiftyStepsASecond) {
  EXPECT_EQ(events, (std::vector<std::string>{"shown:created", "sleeper:created", "keeper:created"}));
  events.clear();
  Step(1000);
  EXPECT_EQ(shown->fixed, 50);
  EXPECT_EQ(keeper->fixed, 50);  // runs while its parent is hidden
  EXPECT_EQ(hidden->fixed, 0);   // an inactive parent stops it
  EXPECT_NEAR(shown->seconds, 1.0, 0.02);
  EXPECT_GE(shown->frames, 59);
  EXPECT_EQ(events, (std::vector<std::string>{"shown:start", "keeper:start", "shown:first step", "keeper:first step"}));
  // Shown again, the sleeper starts before its first step.
  events.clear();
  engine->Find("Background")->FindDescendant("Sleepy")->SetActive(true);
  Step(20);
  EXPECT_EQ(events, (std::vector<std::string>{"sleeper:start", "sleeper:first step"}));
}

TEST_F(Scripts, AStalledClockDoesNotFloodSteps) {
  Step(20);
  const int before = shown->fixed;
  clock.AdvanceMs(10'000);
  engine->Frame();
  EXPECT_EQ(shown->fixed - before, Engine::MAX_FIXED_STEPS_PER_FRAME);
}

TEST_F(Scripts, AnExceptionEndsThatStepOnly) {
  shown->throwInStep = true;
  Step(100);
  EXPECT_EQ(shown->fixed, 5);       // it keeps getting its steps
  EXPECT_EQ(keeper->fixed, 5);      // and the others theirs
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "error in fixed step: boom");
  // A throwing click listener does not stop the ones after it.
  auto* b = engine->Find("Shown")->AddComponent<Button>();
  int after = 0;
  b->AddListener([] { throw std::logic_error("listener"); });
  b->AddListener([&] { after++; });
  b->Click();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(errors.back(), "error in click listener: listener");
  // A posted task that throws is logged too.
  engine->Post([] { throw std::runtime_error("task"); });
  Step(17);
  EXPECT_EQ(errors.back(), "error in UI task: task");
}

TEST_F(Scripts, ApplicationEventsKeysAndDestruction) {
  Step(20);
  events.clear();
  engine->SendAppEvent(AppEvent::FocusLost);
  engine->SendAppEvent(AppEvent::Pause);
  engine->SendAppEvent(AppEvent::Resume);
  engine->SendAppEvent(AppEvent::FocusGained);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_LEFT;
  engine->HandleEvent(e);
  EXPECT_EQ(events, (std::vector<std::string>{"shown:focus lost", "keeper:focus lost", "shown:pause", "keeper:pause",
                                              "shown:resume", "keeper:resume", "shown:focus gained", "keeper:focus gained",
                                              "shown:key Left down", "keeper:key Left down"}));
  events.clear();
  ASSERT_TRUE(Load("SecondScene"));  // alone: the old scene is destroyed first
  EXPECT_EQ(events, (std::vector<std::string>{"shown:destroyed", "sleeper:destroyed", "keeper:destroyed"}));
}

namespace {
// Replaces its own scene from inside its fixed step, as a screen opening another alone does.
struct Replacer : Script {
  static inline int steps = 0;
  void OnFixedStep() override {
    steps++;
    Engine::Current()->LoadSceneNow("SecondScene", LoadMode::Alone);
    // Still running inside the old scene: its node is alive until the frame ends.
    GetNode().Name();
  }
};
}  // namespace

TEST_F(Scripts, ReplacingItsOwnSceneFromAStepIsSafe) {
  registry.Register<Replacer>("Replacer");
  Replacer::steps = 0;
  Handle<Node> shownNode(engine->Find("Shown"));
  shownNode->AddComponent<Replacer>();
  events.clear();
  Step(20);
  EXPECT_EQ(Replacer::steps, 1);
  EXPECT_FALSE(shownNode);
  ASSERT_EQ(engine->Scenes().Count(), 1u);
  EXPECT_EQ(engine->Scenes().At(0)->Name(), "SecondScene");
  // The old scene's scripts got no steps after it was replaced, and were destroyed.
  EXPECT_EQ(std::count(events.begin(), events.end(), "keeper:first step"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "keeper:destroyed"), 1);
}
