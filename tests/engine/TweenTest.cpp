// Tweens: stepping, delay, reverse, jump to end, and finish callbacks on a later frame.
#include "engine/Label.h"
#include "engine/Panel.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/TweenAlpha.h"
#include "engine/TweenColor.h"
#include "engine/TweenPosition.h"
#include "engine/TweenSlider.h"
#include "tests/engine/SceneWorld.h"

namespace engine::test {
namespace {

// Drives tweens in fixed frames of a quarter second and checks the values they set and the frame
// in which their callbacks run. The fixture prepares one sprite with an alpha tween from 0 to 1
// over one second, so each step moves it by 0.25 and four steps finish it. Callbacks come one
// frame after the finish, which is why many tests step once more than the duration needs. The
// tween does not play until a test starts it.
class TweenTest : public SceneWorld {
 protected:
  void SetUp() override {
    SceneWorld::SetUp();
    // A quarter is exact in binary, so the sums land on 0.5 and 1 without drift.
    driver.Backend().SetFrameTime(0.25f);
    node = Node::Create("n", UiRoot());
    sprite = node->AddComponent<Sprite>();
    alpha = node->AddComponent<TweenAlpha>();
    alpha->from = 0;
    alpha->to = 1;
    alpha->duration = 1;
  }
  Node* node = nullptr;
  Sprite* sprite = nullptr;
  TweenAlpha* alpha = nullptr;
};

TEST_F(TweenTest, AOneShotCallbackRunsExactlyOnceOnTheFrameAfterTheFinish) {
  int64_t ranInFrame = -1;
  int runs = 0;
  // The frame number is stored as well as the count, to prove that the callback came in frame 5
  // and not in frame 4.
  alpha->AddOnFinishedOnce([&] {
    ++runs;
    ranInFrame = Time::FrameCount();
  });
  alpha->ResetToBeginning();
  alpha->PlayForward();
  driver.Step(4);  // 4 x 0.25 s: finished in frame 4's tween step
  EXPECT_FALSE(alpha->IsPlaying());
  EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
  EXPECT_EQ(runs, 0) << "never inside the step that finished it";
  driver.Step();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranInFrame, 5);

  alpha->ResetToBeginning();
  alpha->PlayForward();
  // Enough frames for a second finish and its callback, so the count would show a leftover.
  driver.Step(10);
  EXPECT_EQ(runs, 1) << "a one-shot callback is forgotten after it ran";
}

TEST_F(TweenTest, LastingCallbacksRunOnEveryFinishInBothDirections) {
  std::vector<bool> finishes;
  // The direction is read inside the callback, so the list shows which way each finish went.
  alpha->AddOnFinished([&] { finishes.push_back(alpha->Forward()); });
  alpha->PlayForward();
  // Four frames to reach the end and a fifth for the callback.
  driver.Step(5);
  alpha->PlayReverse();
  driver.Step(2);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0.5f);
  // Two frames take the alpha from 0.5 to 0 and the third runs the callback.
  driver.Step(3);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0);
  EXPECT_EQ(finishes, (std::vector<bool>{true, false}));
}

TEST_F(TweenTest, DelayWaitsBeforeMovingAndJumpToEndSkipsCallbacks) {
  int runs = 0;
  alpha->delay = 0.5f;
  alpha->AddOnFinished([&] { ++runs; });
  alpha->ResetToBeginning();
  alpha->PlayForward();
  // Two frames use up the 0.5 s delay exactly, so the alpha has not moved; the next frame brings
  // the first 0.25.
  driver.Step(2);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0);
  driver.Step();
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0.25f);
  // Sets the end value inside the call, with no step needed, and queues no callback for the frames
  // after it.
  alpha->JumpToEnd();
  EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
  driver.Step(3);
  EXPECT_EQ(runs, 0);
}

TEST_F(TweenTest, AHiddenTweenPausesAndADestroyedOneDropsItsQueuedCallbacks) {
  int runs = 0;
  alpha->AddOnFinishedOnce([&] { ++runs; });
  alpha->PlayForward();
  driver.Step(2);
  node->SetActive(false);
  // Four frames would be enough to finish the tween, so an unchanged factor proves that it stood
  // still while hidden.
  driver.Step(4);
  EXPECT_FLOAT_EQ(alpha->Factor(), 0.5f);
  node->SetActive(true);
  driver.Step();
  EXPECT_FLOAT_EQ(alpha->Factor(), 0.75f);
  node->Destroy();  // the next step finishes it and queues the callback; the node goes at that frame's end
  // The second of these frames is the one in which the queued callback would have run.
  driver.Step(2);
  EXPECT_EQ(runs, 0);
}

TEST_F(TweenTest, EachKindDrivesItsTarget) {
  auto* pos = node->AddComponent<TweenPosition>();
  pos->from = {0, 0, 0};
  pos->to = {100, -40, 0};
  auto* color = node->AddComponent<TweenColor>();
  color->from = {1, 1, 1, 1};
  color->to = {0, 0, 1, 1};
  Node* sliderNode = Node::Create("s", UiRoot());
  auto* slider = sliderNode->AddComponent<Slider>();
  auto* value = sliderNode->AddComponent<TweenSlider>();
  Node* group = Node::Create("g", UiRoot());
  auto* panel = group->AddComponent<Panel>();
  // This node has a Panel and no Sprite, so the same kind of tween fades the panel here.
  auto* fade = group->AddComponent<TweenAlpha>();
  fade->from = 1;
  fade->to = 0;
  // Sets the halfway value directly, without playing or stepping: 0 to 100 gives 50, and 0 to -40
  // gives -20.
  for (Tween* t : std::initializer_list<Tween*>{pos, color, value, fade}) t->Sample(0.5f);
  EXPECT_EQ(node->LocalPosition(), (Vec3{50, -20, 0}));
  EXPECT_EQ(sprite->GetColor(), (Color{0.5f, 0.5f, 1, 1}));
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
  EXPECT_FLOAT_EQ(panel->Alpha(), 0.5f);
}

TEST_F(TweenTest, PlayOnEnableRestartsEachTimeTheNodeIsShown) {
  alpha->playOnEnable = true;
  // The tween was already enabled when the flag was set, so the node has to be hidden and shown
  // for the flag to act.
  node->SetActive(false);
  node->SetActive(true);
  driver.Step(4);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
  node->SetActive(false);
  node->SetActive(true);
  // The restart puts the start value back inside SetActive, so the old end value is not seen for a
  // frame.
  EXPECT_FLOAT_EQ(sprite->Alpha(), 0);
  EXPECT_TRUE(alpha->IsPlaying());
}

}  // namespace
}  // namespace engine::test
