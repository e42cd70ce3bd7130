// Node tree and component lifecycle: call order, paths, cloning, reparenting, destruction, scenes.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "tests/engine/SceneWorld.h"

namespace engine::test {
namespace {

// Records lifecycle callbacks as text and compares the whole list, so a missing, extra or
// misplaced callback fails a test. Recorder appends its tag and the callback's name to calls; the
// tests build nodes under the scene root and advance frames with driver.Step. Awake and OnEnable
// arrive inside the AddComponent, SetActive or Clone call itself, while Start, Update and
// destruction wait for a step. The list outlives a single test, so the fixture empties it before
// each one, and some tests clear it midway to drop the entries of their own set-up.
std::vector<std::string> calls;

class Recorder : public Component {
 public:
  ENGINE_COMPONENT(Recorder)
  explicit Recorder(std::string name = "r") : tag(std::move(name)) {}
  // Prefixes each entry, so that several recorders in one test can be told apart.
  std::string tag;
  // Counts separately from calls, so clearing the list does not reset it.
  int updates = 0;
  bool stopAfterFirstUpdate = false;
  void Awake() override { calls.push_back(tag + ".Awake"); }
  void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
  void Start() override { calls.push_back(tag + ".Start"); }
  void Update() override {
    ++updates;
    calls.push_back(tag + ".Update");
    // Runs after the count and the entry are made, so the update that switches the component off
    // is still recorded.
    if (stopAfterFirstUpdate) SetEnabled(false);
  }
  void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

class SceneTest : public SceneWorld {
 protected:
  // The list is cleared last, so an entry recorded while the base resets the engine cannot leak
  // into the test.
  void SetUp() override {
    SceneWorld::SetUp();
    calls.clear();
  }
};

using Calls = std::vector<std::string>;

TEST_F(SceneTest, LifecycleRunsAwakeEnableStartUpdateDisableDestroyInOrder) {
  Node* node = Node::Create("n", &Scene::Root());
  node->AddComponent<Recorder>("a");
  // The node is active, so both callbacks run inside AddComponent; Start is still missing because
  // no frame has been stepped.
  EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable"}));
  // Two frames give one Start and two Updates, with the first Update in the same frame as Start.
  driver.Step(2);
  EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
  calls.clear();
  node->SetActive(false);
  // This frame passes while the node is hidden and must add no Update to the list.
  driver.Step();
  node->SetActive(true);
  node->Destroy();
  EXPECT_EQ(calls, (Calls{"a.OnDisable", "a.OnEnable"})) << "destruction waits for the end of the frame";
  driver.Step();
  // The destroyed node still gets its Update in this frame, and only then OnDisable and OnDestroy.
  // Start does not appear again, since hiding and showing a component does not restart it.
  EXPECT_EQ(calls, (Calls{"a.OnDisable", "a.OnEnable", "a.Update", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(Scene::Root().ChildCount(), 0);
}

TEST_F(SceneTest, ComponentsUnderAHiddenParentWakeOnlyWhenShownAndUpdateInCreationOrder) {
  Node* parent = Node::Create("p", &Scene::Root());
  parent->SetActive(false);
  Node* child = Node::Create("c", parent);
  // The child itself is active, but its parent is hidden, so not even Awake runs yet.
  child->AddComponent<Recorder>("late");
  Node::Create("d", &Scene::Root())->AddComponent<Recorder>("early");
  EXPECT_EQ(calls, (Calls{"early.Awake", "early.OnEnable"}));
  // Wakes "late" after "early" has already woken. Clearing the list next drops those entries, so
  // the final check sees the step alone: all Starts come before the first Update, and both passes
  // go by creation, not by waking.
  parent->SetActive(true);
  calls.clear();
  driver.Step();
  // "late" was created first, so it starts and updates first.
  EXPECT_EQ(calls, (Calls{"late.Start", "early.Start", "late.Update", "early.Update"}));
}

TEST_F(SceneTest, AComponentCanSwitchItsOwnUpdateOff) {
  auto* r = Node::Create("n", &Scene::Root())->AddComponent<Recorder>();
  r->stopAfterFirstUpdate = true;
  // Three frames but a single update: the change made inside Update holds from the next frame on.
  driver.Step(3);
  EXPECT_EQ(r->updates, 1);
  EXPECT_FALSE(r->Enabled());
}

TEST_F(SceneTest, AComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    ENGINE_COMPONENT(Spawner)
    void Update() override {
      // The flag limits this to the first Update; without it the second step would add another
      // Recorder and more entries.
      if (!spawned) GetNode()->AddComponent<Recorder>("spawned");
      spawned = true;
    }
    bool spawned = false;
  };
  Node::Create("n", &Scene::Root())->AddComponent<Spawner>();
  driver.Step();
  // Awake and OnEnable run at once, even in the middle of an Update pass, but the new component
  // gets neither Start nor Update until the next step.
  EXPECT_EQ(calls, (Calls{"spawned.Awake", "spawned.OnEnable"}));
  driver.Step();
  EXPECT_EQ(calls, (Calls{"spawned.Awake", "spawned.OnEnable", "spawned.Start", "spawned.Update"}));
}

TEST_F(SceneTest, AStartThatShowsComponentsStartsTheLaterCreatedOnesThisFrameAndTheEarlierOnesNext) {
  struct Shower : Component {
    ENGINE_COMPONENT(Shower)
    std::vector<Node*> targets;
    void Start() override {
      // Wakes the targets while the frame's Start pass is under way, which is the case under test.
      for (Node* n : targets) n->SetActive(true);
    }
  };
  Node* early = Node::Create("early", &Scene::Root());
  early->SetActive(false);
  // Created before the Shower, so the Start pass has already gone by its place when the Shower
  // shows it.
  early->AddComponent<Recorder>("early");
  auto* shower = Node::Create("shower", &Scene::Root())->AddComponent<Shower>();
  Node* late = Node::Create("late", &Scene::Root());
  late->SetActive(false);
  late->AddComponent<Recorder>("late");
  shower->targets = {early, late};

  driver.Step();
  // The pass goes on from the Shower to "late", which starts and updates in this frame. "early" is
  // awake but not started, and so gets no Update either.
  EXPECT_EQ(calls, (Calls{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
  calls.clear();
  driver.Step();
  // "early" now starts, and updates ahead of "late" because it was created first; "late" does not
  // start twice.
  EXPECT_EQ(calls, (Calls{"early.Start", "early.Update", "late.Update"}));
}

TEST_F(SceneTest, UpdateReachesEveryClassWithAnUpdateOfItsOwnAndOnlyThose) {
  struct Quiet : Component {
    ENGINE_COMPONENT(Quiet)
  };
  // Derived without the macro: the base's answer must not hide this Update.
  struct Loud : Quiet {
    int updates = 0;
    void Update() override { ++updates; }
  };
  // Has no macro anywhere below Component, and must still be reported as having an Update.
  struct Bare : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  Node* node = Node::Create("n", &Scene::Root());
  auto* quiet = node->AddComponent<Quiet>();
  auto* loud = node->AddComponent<Loud>();
  auto* bare = node->AddComponent<Bare>();
  auto* recorder = node->AddComponent<Recorder>();
  // Quiet overrides nothing, so it must answer no although Loud, which derives from it, answers
  // yes.
  EXPECT_FALSE(quiet->HasUpdate());
  EXPECT_TRUE(loud->HasUpdate());
  EXPECT_TRUE(bare->HasUpdate());
  EXPECT_TRUE(recorder->HasUpdate());
  driver.Step(3);
  EXPECT_EQ(loud->updates, 3);
  EXPECT_EQ(bare->updates, 3);
  EXPECT_EQ(recorder->updates, 3);
  node->SetActive(false);
  driver.Step();
  // The frame stepped while the node was hidden leaves the count at 3.
  EXPECT_EQ(loud->updates, 3);
}

TEST_F(SceneTest, FindFollowsChildNamesAndChildByIndexChecksRange) {
  Node* a = Node::Create("a", &Scene::Root());
  Node* b = Node::Create("b", a);
  Node* c1 = Node::Create("c", b);
  // Shares its name with c1, so the lookup by path has two candidates and must take the earlier
  // child.
  Node::Create("c", b);
  EXPECT_EQ(Scene::Root().Find("a/b/c"), c1) << "first match per step";
  EXPECT_EQ(a->Find("b/c"), c1);
  EXPECT_EQ(a->Find(""), a);
  EXPECT_EQ(a->Find("b/x"), nullptr);
  // The path leaves out the scene root, so it can be handed to Find on that root as it stands.
  EXPECT_EQ(c1->Path(), "a/b/c");
  // Capturing begins after the failed Find above, so the two errors counted below belong to
  // Child(2) and Child(-1).
  LogCapture log;
  EXPECT_EQ(b->Child(1)->Name(), "c");
  EXPECT_EQ(b->Child(2), nullptr);
  EXPECT_EQ(b->Child(-1), nullptr);
  EXPECT_EQ(log.Count(LogKind::Error), 2);
}

TEST_F(SceneTest, CloningRowZeroCopiesTheSubtreeWithItsFieldsAndWakesTheCopy) {
  Node* grid = Node::Create("Grid", &Scene::Root());
  Node* row0 = Node::Create("Item", grid);
  row0->SetLocalPosition({5, 6, 0});
  Node* name = Node::Create("Name", row0);
  name->AddComponent<Label>()->SetText("[FF0000]Sword[-]");
  Node* hidden = Node::Create("Lock", row0);
  hidden->SetActive(false);
  row0->AddComponent<Recorder>("row");
  // Drops the entries of the original row, so what follows can only come from the copy.
  calls.clear();

  Node* row1 = row0->Clone(grid);
  ASSERT_NE(row1, nullptr);
  EXPECT_EQ(grid->ChildCount(), 2);
  EXPECT_EQ(row1->Name(), "Item");
  EXPECT_EQ(row1->LocalPosition(), (Vec3{5, 6, 0}));
  EXPECT_FALSE(row1->Find("Lock")->ActiveSelf());
  // The entries carry the tag "row" and not the default "r", so the fields were copied before the
  // clone's Awake ran.
  EXPECT_EQ(calls, (Calls{"row.Awake", "row.OnEnable"}));

  auto* copy = row1->Find("Name")->GetComponent<Label>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Text(), "[FF0000]Sword[-]");
  copy->SetText("Shield");
  EXPECT_EQ(name->GetComponent<Label>()->Text(), "[FF0000]Sword[-]") << "the clone is independent";
}

TEST_F(SceneTest, ReparentMovesTheSubtreeAndRefusesACycle) {
  Node* a = Node::Create("a", &Scene::Root());
  Node* b = Node::Create("b", a);
  Node* hiddenParent = Node::Create("h", &Scene::Root());
  hiddenParent->SetActive(false);
  b->AddComponent<Recorder>("b");
  calls.clear();

  LogCapture log;
  // b is a child of a, so this move would close a loop; it is refused with one error and leaves
  // the tree as it was.
  EXPECT_FALSE(a->SetParent(b));
  EXPECT_EQ(log.Count(LogKind::Error), 1);
  // The move takes b from a shown parent to a hidden one, so OnDisable runs inside SetParent,
  // without a frame step. Nothing is destroyed or woken again.
  EXPECT_TRUE(b->SetParent(hiddenParent));
  EXPECT_EQ(hiddenParent->Find("b"), b);
  EXPECT_EQ(a->ChildCount(), 0);
  EXPECT_FALSE(b->ActiveInHierarchy());
  EXPECT_EQ(calls, (Calls{"b.OnDisable"}));
}

TEST_F(SceneTest, WorldPositionAppliesParentScaleAndANegativeXMirrors) {
  Node* root = UiRoot();
  Node* mirror = Node::Create("m", root);
  mirror->SetLocalPosition({540, 0, 0});
  mirror->SetLocalScale({-1, 1, 1});
  Node* child = Node::Create("c", mirror);
  child->SetLocalPosition({270, 540, 0});
  // The mirror turns the child's 270 into -270, which gives 270 px under the root. With 540 px to
  // a world unit that is 0.5, and the 540 px of height make 1.
  Vec3 world = child->WorldPosition();
  EXPECT_FLOAT_EQ(world.x, 0.5f);  // (540 - 270) px
  EXPECT_FLOAT_EQ(world.y, 1.0f);
  // The way back: -1 is -540 px under the root, and 540 - x = -540 gives a local x of 1080.
  child->SetWorldPosition({-1, 0, 0});
  EXPECT_FLOAT_EQ(child->LocalPosition().x, 1080);
}

TEST_F(SceneTest, DestroyEndsTheRoutinesOfTheDestroyedComponents) {
  int steps = 0;
  auto* r = Node::Create("n", &Scene::Root())->AddComponent<Recorder>();
  // The counter is passed as a parameter and not captured: a coroutine keeps its parameters in its
  // own frame, while captures live in the lambda object, a temporary that is gone after this
  // statement. The reference stays valid because steps outlives the routine.
  r->StartRoutine([](int& count) -> Routine {
    for (;;) {
      ++count;
      co_await NextFrame();
    }
  }(steps));
  driver.Step(2);
  // Read here instead of assuming a number, so the test does not depend on whether StartRoutine
  // already runs the first part.
  int before = steps;
  r->GetNode()->Destroy();
  driver.Step(3);
  EXPECT_EQ(steps, before + 1) << "the routine runs in the frame of the Destroy call, then ends";
  // The loop has no exit of its own, so only the destruction of its component can have removed the
  // routine.
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(SceneTest, LoadingASceneReplacesEverythingButKeptNodes) {
  Node* kept = Node::Create("GameMain", &Scene::Root());
  Scene::KeepAcrossScenes(kept);
  Node::Create("Title", &Scene::Root())->AddComponent<Recorder>("title");
  Scene::RegisterBuilder("Main", [](Node& root) { Node::Create("Map", &root); });
  calls.clear();

  // Only requests the change as far as the old nodes are concerned: "title" has not been stepped
  // yet, so it even gets its Start in the coming frame before it is destroyed.
  ASSERT_TRUE(Scene::LoadScene("Main"));
  driver.Step();
  EXPECT_EQ(driver.ActiveChildren(), (std::vector<std::string>{"GameMain", "Map"}));
  EXPECT_EQ(calls, (Calls{"title.Start", "title.Update", "title.OnDisable", "title.OnDestroy"}))
      << "the old scene runs out its frame, then goes in the destroy step";
  EXPECT_EQ(Scene::CurrentName(), "Main");

  LogCapture log;
  // The name has no registered builder, so the call fails with an error that contains it.
  EXPECT_FALSE(Scene::LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains(LogKind::Error, "Nowhere"));
  EXPECT_EQ(driver.ActiveChildren().size(), 2u) << "an unknown scene destroys nothing";
}

}  // namespace
}  // namespace engine::test
