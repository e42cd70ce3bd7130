// Engine lifetime: nothing runs on a freed component when a scene load, a click or a host's end destroys it.
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "engine/Timers.h"
#include "tests/engine/SceneWorld.h"

namespace engine::test {
namespace {

// Counts in its own fields, so that any use after it is freed reads freed memory.
class Counter : public Component {
 public:
  ENGINE_COMPONENT(Counter)
  int steps = 0;
  std::vector<std::string>* log = nullptr;
  void OnDestroy() override {
    if (log) log->push_back("destroyed");
  }
};

using LifetimeTest = SceneWorld;

Routine LoadThenCount(Counter& self) {
  co_await NextFrame();
  Scene::LoadScene("Next");
  // The load waits for the frame's destroy step: this component is still whole here.
  ++self.steps;
  self.log->push_back("after load");
  co_await NextFrame();
  self.log->push_back("never");
}

TEST_F(LifetimeTest, ASceneLoadFromARoutineDestroysItsHostAtTheEndOfTheFrame) {
  std::vector<std::string> log;
  Scene::RegisterBuilder("Next", [&log](Node& root) {
    log.push_back("built");
    Node::Create("NextRoot", &root);
  });
  auto* counter = Node::Create("Title", &Scene::Root())->AddComponent<Counter>();
  counter->log = &log;
  counter->StartRoutine(LoadThenCount(*counter));

  driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"after load", "destroyed", "built"}));
  EXPECT_EQ(Scene::CurrentName(), "Next");
  EXPECT_EQ(driver.ActiveChildren(), (std::vector<std::string>{"NextRoot"}));
  driver.Step(2);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(LifetimeTest, AClickThatLoadsASceneOrFreesItsButtonStillRunsEveryHandlerOfThatClick) {
  std::vector<std::string> log;
  Scene::RegisterBuilder("Next", [](Node&) {});
  UiHandlers::Register("Test.Bound", [&log](Node* sender) { log.push_back("bound " + sender->Name()); });
  Node* node = Node::Create("Start", UiRoot());
  node->AddComponent<Sprite>()->SetSize({200, 100});
  node->AddComponent<Collider>();
  auto* button = node->AddComponent<Button>();
  button->onClick.Add([&log](Node*) {
    log.push_back("load");
    Scene::LoadScene("Next");
  });
  button->clickBindings = {"Test.Bound"};
  EXPECT_TRUE(driver.Tap("UI Root/Start"));
  EXPECT_EQ(log, (std::vector<std::string>{"load", "bound Start"}));
  EXPECT_EQ(Scene::Root().ChildCount(), 0);

  // A button outside the scene tree dies as soon as its owner lets go, here inside its own click.
  log.clear();
  UiHandlers::Register("Test.Counted", [&log](Node*) { log.push_back("counted"); });
  std::unique_ptr<Node> detached = Node::CreateDetached("Loose");
  auto* loose = detached->AddComponent<Button>();
  loose->onClick.Add([&detached](Node*) { detached.reset(); });
  loose->clickBindings = {"Test.Counted", "Test.Counted"};
  loose->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"counted", "counted"}));
}

Routine CountEachFrame(Counter& self) {
  for (;;) {
    ++self.steps;
    co_await NextFrame();
  }
}

TEST_F(LifetimeTest, AComponentWithoutANodeEndsItsRoutinesAndTimersWhenFreed) {
  auto counter = std::make_unique<Counter>();
  counter->StartRoutine(CountEachFrame(*counter));
  Counter* raw = counter.get();
  Timers::After(0.5f, [raw] { ++raw->steps; }, counter->Host());
  Timers::After(0.5f, [raw] { ++raw->steps; }, raw);
  driver.Step(2);
  EXPECT_EQ(counter->steps, 3);
  counter.reset();
  driver.Step(60);
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(LifetimeTest, ADestroyedComponentHostsNoNewRoutineOrTimer) {
  auto* counter = Node::Create("n", &Scene::Root())->AddComponent<Counter>();
  std::vector<std::string> log;
  counter->log = &log;
  struct Late : Component {
    ENGINE_COMPONENT(Late)
    Counter* other = nullptr;
    void OnDestroy() override {
      LogCapture capture;
      EXPECT_EQ(other->StartRoutine(CountEachFrame(*other)), RoutineHandle{});
      EXPECT_EQ(Timers::After(0, [o = other] { ++o->steps; }, other->Host()), TimerHandle{});
      EXPECT_EQ(capture.Count(LogKind::Error), 2);
    }
  };
  // Components of a node are torn down in order, so the counter is already released when Late's OnDestroy runs.
  counter->GetNode()->AddComponent<Late>()->other = counter;
  counter->GetNode()->Destroy();
  driver.Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed"}));
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(LifetimeTest, AResetOfTheEngineLeavesNothingThatTheTearDownScheduled) {
  struct Parting : Component {
    ENGINE_COMPONENT(Parting)
    bool* fired = nullptr;
    void OnDestroy() override {
      Timers::After(0, [f = fired] { *f = true; });
      Routines::Start([]() -> Routine {
        for (;;) co_await NextFrame();
      }(), nullptr);
    }
  };
  bool fired = false;
  Node::Create("n", &Scene::Root())->AddComponent<Parting>()->fired = &fired;
  FrameLoop::ResetEngineState();
  EXPECT_EQ(Routines::Count(), 0u);
  driver.Step(2);
  EXPECT_FALSE(fired);
}

}  // namespace
}  // namespace engine::test
