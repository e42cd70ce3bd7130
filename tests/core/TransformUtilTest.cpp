// Scene-tree helpers: children, labels by text and string id, and tween restarts with one-shot callbacks.
#include <gtest/gtest.h>

#include "core/DataTableManager.h"
#include "core/TransformUtil.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace {

// Checks the scene-tree helpers on small node trees built in each test. TestTween is a minimal
// tween whose Apply only stores the factor, so the tween cases can watch restarts without any
// visual component. The one-shot case advances time, steps the tweens and runs the finish queue by
// hand, in that order, because no game loop does it here.
class TestTween : public engine::Tween {
 public:
  ENGINE_COMPONENT(TestTween)
  float applied = -1;

 protected:
  void Apply(float factor) override { applied = factor; }
};

TEST(TransformUtil, ChildrenLabelsAndVisibility) {
  auto root = engine::Node::CreateDetached("Panel");
  engine::Node* a = engine::Node::Create("A", root.get());
  engine::Node* b = engine::Node::Create("B", a);
  engine::Label* label = b->AddComponent<engine::Label>();

  EXPECT_TRUE(TransformUtil::HasChild(root.get(), "A/B"));
  EXPECT_FALSE(TransformUtil::HasChild(root.get(), "A/C"));
  EXPECT_EQ(TransformUtil::FindChildComponent<engine::Label>(root.get(), "A/B"), label);
  // The capture starts after the HasChild checks, so the one error counted below comes from the
  // failed component lookup, which logs and returns null.
  engine::LogCapture log;
  EXPECT_EQ(TransformUtil::FindChildComponent<engine::Label>(root.get(), "A/C"), nullptr);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 1);

  TransformUtil::SetLabel(b, "plain");
  EXPECT_EQ(label->Text(), "plain");
  DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData,
                                             R"([{"ID":9,"Content":["Nine","Nine","Nine","Nine","Nine"]}])");
  // The uint16_t type picks the overload that takes a string ID; a plain text would be shown as it
  // is. All five texts are equal, so the language setting does not matter.
  TransformUtil::SetLabel(b, uint16_t{9});
  EXPECT_EQ(label->Text(), "Nine");

  engine::Node::Create("C", root.get());
  TransformUtil::HideAllChilds(root.get());
  for (const auto& child : root->Children()) EXPECT_FALSE(child->ActiveSelf());
  // B is a grandchild: its own flag stays on although its hidden parent A keeps it from being
  // active in the hierarchy.
  EXPECT_TRUE(b->ActiveSelf()) << "only direct children";
}

TEST(TransformUtil, RestartedTweenRunsItsOneShotCallbackOnce) {
  engine::Node* node = engine::Node::Create("Tweened", &engine::Scene::Root());
  TestTween* tween = node->AddComponent<TestTween>();
  tween->duration = 0.5f;
  int finished = 0;
  TransformUtil::PlayerTweener(node, [&] { ++finished; });
  EXPECT_TRUE(tween->IsPlaying());
  EXPECT_EQ(tween->Factor(), 0.0f);
  // Ten frames of 0.1 s cover the 0.5 s tween twice over, leaving frames for the finish queue.
  // Round 0 uses up the callback; the restart after it passes none, so round 1 must finish without
  // raising the count.
  for (int round = 0; round < 2; ++round) {
    // Finish callbacks run on a later frame than the step that finished the tween.
    for (int frame = 0; frame < 10; ++frame) {
      engine::Time::BeginFrame(0.1f);
      engine::Tween::StepAll(0.1f);
      engine::Tween::RunFinished();
    }
    TransformUtil::PlayerTweener(node);
  }
  EXPECT_EQ(finished, 1);
  node->Destroy();
  // The destroyed node is flushed before the tween queue is cleared, so nothing of this test is
  // left for the next one.
  engine::Scene::FlushDestroyed();
  engine::Tween::ClearQueue();
}

TEST(TransformUtil, AllTweensOfANodeRestart) {
  auto node = engine::Node::CreateDetached("Two");
  TestTween* first = node->AddComponent<TestTween>();
  TestTween* second = node->AddComponent<TestTween>();
  // Both tweens are first moved to their end, so a factor of 0 afterwards can only come from the
  // restart.
  first->Sample(1.0f);
  second->Sample(1.0f);
  TransformUtil::PlayerAllTweener(node.get());
  EXPECT_EQ(first->Factor(), 0.0f);
  EXPECT_EQ(second->Factor(), 0.0f);
  EXPECT_TRUE(first->IsPlaying() && second->IsPlaying());
}

}  // namespace
