// Input: the front-to-back hit test, button events, drags, pointer state, axes and the UI camera.
#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Panel.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/UiEvents.h"
#include "tests/engine/SceneWorld.h"

namespace engine::test {
namespace {

// Turns pointer and key input into button events on a small UI tree and checks who receives them.
// Tests build nodes under UiRoot, then act through the driver, or push raw pointer events and step
// a frame. The handlers that MakeButton attaches append to one shared list, so its order and names
// show which button was hit; tests clear it between gestures. Where only the order of colliders
// matters, UiEvents::HitTest is asked directly and no events arise. The camera test needs no
// scene.
class InputTest : public SceneWorld {
 protected:
  // A 200 x 100 button at a pixel position that records its events.
  Button* MakeButton(Node* parent, const std::string& name, Vec3 position) {
    Node* node = Node::Create(name, parent);
    node->SetLocalPosition(position);
    // The size extends evenly around the position: a button at x 50 covers x -50 to 150.
    node->AddComponent<Sprite>()->SetSize({200, 100});
    node->AddComponent<Collider>();
    auto* button = node->AddComponent<Button>();
    button->onPress.Add([this](Node* n) { events.push_back("press " + n->Name()); });
    button->onRelease.Add([this](Node* n) { events.push_back("release " + n->Name()); });
    button->onClick.Add([this](Node* n) { events.push_back("click " + n->Name()); });
    return button;
  }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(InputTest, TheLaterDrawnOfOverlappingCollidersTakesTheTap) {
  Node* root = UiRoot();
  Node* back = Node::Create("Back", root);
  MakeButton(back, "Under", {0, 0, 0});
  MakeButton(root, "Over", {50, 0, 0});  // a later sibling of Back draws over its children
  MakeButton(back, "Child", {-150, 0, 0});

  driver.TapAt(ScreenOf(20, 0));  // inside Under and Over
  EXPECT_EQ(events, (Events{"press Over", "release Over", "click Over"}));
  events.clear();
  driver.TapAt(ScreenOf(-120, 0));  // inside Under and Child: Child is drawn after its earlier sibling
  EXPECT_EQ(events, (Events{"press Child", "release Child", "click Child"}));

  // The order follows the tree as it stands, not the order the colliders were made in.
  root->Find("Over")->SetSiblingIndex(0);
  // Over now comes before Back among the root's children, so Back's whole subtree draws later and
  // Under wins at x 20.
  EXPECT_EQ(UiEvents::HitTest(ScreenOf(20, 0))->GetNode()->Name(), "Under");
  back->Find("Under")->SetParent(root);  // now drawn after Back and its Child
  // At x -80 both Under (-100 to 100) and Child (-250 to -50) are hit, so the answer depends on
  // the new draw order alone.
  EXPECT_EQ(UiEvents::HitTest(ScreenOf(-80, 0))->GetNode()->Name(), "Under");
}

TEST_F(InputTest, SwitchedOffHiddenAndClippedCollidersAreNotHit) {
  Node* root = UiRoot();
  MakeButton(root, "Under", {0, 0, 0});
  Button* over = MakeButton(root, "Over", {0, 0, 0});
  // A collider that is switched off lets the tap through to what lies behind, unlike a disabled
  // button, which still takes it.
  over->GetComponent<Collider>()->SetEnabled(false);
  driver.TapAt(ScreenOf(0, 0));
  EXPECT_EQ(events.back(), "click Under");

  over->GetComponent<Collider>()->SetEnabled(true);
  over->GetNode()->SetActive(false);
  EXPECT_EQ(UiEvents::HitTest(ScreenOf(0, 0))->GetNode()->Name(), "Under");

  Node* clip = Node::Create("Clip", root);
  auto* panel = clip->AddComponent<Panel>();
  panel->SetClipping(true);
  // The arguments are centre and size: the region covers x 450 to 550 and y -50 to 50.
  panel->SetClipRegion({500, 0}, {100, 100});
  MakeButton(clip, "Row", {500, 80, 0});  // spans y 30..130, the clip ends at 50
  EXPECT_EQ(UiEvents::HitTest(ScreenOf(500, 40))->GetNode()->Name(), "Row");
  // y 100 is inside Row but above the clip's edge at 50, and no other collider lies there, so the
  // result is null.
  EXPECT_EQ(UiEvents::HitTest(ScreenOf(500, 100)), nullptr);
}

TEST_F(InputTest, ADisabledButtonBlocksWhatLiesBehindItButSendsNothing) {
  Node* root = UiRoot();
  MakeButton(root, "Under", {0, 0, 0});
  MakeButton(root, "Mask", {0, 0, 0})->SetIsEnabled(false);
  driver.TapAt(ScreenOf(0, 0));
  EXPECT_TRUE(events.empty());
  // Tap reports that the node was reached, not that a handler ran: it is true even for a disabled
  // button.
  EXPECT_TRUE(driver.Tap("UI Root/Mask"));
}

TEST_F(InputTest, AReleaseOffTheButtonOrADragOfAScrollViewIsNoClick) {
  Node* root = UiRoot();
  MakeButton(root, "A", {0, 0, 0});
  driver.Drag(ScreenOf(0, 0), ScreenOf(600, 0));
  // The pressed button gets the release even though the pointer ended far outside it; only the
  // click is withheld.
  EXPECT_EQ(events, (Events{"press A", "release A"}));

  events.clear();
  Node* view = Node::Create("View", root);
  auto* panel = view->AddComponent<Panel>();
  panel->SetClipping(true);
  panel->SetClipRegion({0, -300}, {400, 200});
  auto* scroll = view->AddComponent<ScrollView>();
  MakeButton(view, "Row0", {0, -250, 0});
  MakeButton(view, "Row1", {0, -350, 0});
  // Three rows of 100 fill 300 in a view of 200, which leaves 100 to scroll, so the 50 dragged
  // below is within range.
  MakeButton(view, "Row2", {0, -450, 0});
  driver.Drag(ScreenOf(0, -250), ScreenOf(0, -200));
  // The content follows the pointer, so Row0 is still under it at the end. The click is lost to
  // the drag, not to a release elsewhere.
  EXPECT_EQ(events, (Events{"press Row0", "release Row0"}));
  EXPECT_FLOAT_EQ(scroll->Offset(), 50);

  events.clear();
  driver.Drag(ScreenOf(0, -300), ScreenOf(0, -295));  // under the drag threshold: still a tap
  // The offset of 50 has lifted Row1 from -400..-300 to -350..-250, so y -300 now falls on it.
  EXPECT_EQ(events.back(), "click Row1");
}

TEST_F(InputTest, TheDriverRefusesToTapACoveredOrHiddenNode) {
  Node* root = UiRoot();
  MakeButton(root, "Under", {0, 0, 0});
  MakeButton(root, "Over", {0, 0, 0});
  LogCapture log;
  EXPECT_FALSE(driver.Tap("UI Root/Under"));
  // Tapping by path checks what is really on top, and the error names the covering node.
  EXPECT_TRUE(log.Contains(LogKind::Error, "covered by UI Root/Over"));
  root->Find("Over")->SetActive(false);
  EXPECT_TRUE(driver.Tap("UI Root/Under"));
  EXPECT_FALSE(driver.Tap("UI Root/Over"));
  EXPECT_FALSE(driver.Tap("UI Root/Nothing"));
  // Of the four taps only the one on the uncovered Under sent events; the refused ones left no
  // trace.
  EXPECT_EQ(events, (Events{"press Under", "release Under", "click Under"}));
}

TEST_F(InputTest, PointerStateAxesAndOverWidgetFollowTheFrame) {
  MakeButton(UiRoot(), "B", {0, 0, 0});
  Input::PushPointerDown(ScreenOf(300, 300));
  Input::PushPointerMove(ScreenOf(320, 290));
  // Pushed pointer events take effect in the next step, so the down and the move are seen together
  // in one frame.
  driver.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The axis is a tenth of the pixels moved since the press: 20 right gives 2, and 10 down gives
  // -1.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1);
  EXPECT_FALSE(UiEvents::IsPointerOverWidget());
  Input::PushPointerMove(ScreenOf(10, 10));
  driver.Step();
  // The down flag lasts a single frame, while the button itself stays held until the release.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(UiEvents::IsPointerOverWidget());
  Input::PushPointerUp(ScreenOf(10, 10));
  driver.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  driver.Step();
  // A frame without pointer movement brings the axis back to zero.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);

  driver.PressKey(Key::Escape);
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  // The key is up again by now, yet GetKeyDown still reports the press of this frame.
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST(UiCamera, ConvertsBetweenScreenPixelsAndWorldUnits) {
  EXPECT_EQ(UiCamera::ScreenToWorld({960, 540}), (Vec3{0, 0, 0}));
  EXPECT_EQ(UiCamera::ScreenToWorld({1920, 1080}), (Vec3{960.0f / 540.0f, 1, 0}));
  EXPECT_EQ(UiCamera::ScreenToWorld({0, 0}), (Vec3{-960.0f / 540.0f, -1, 0}));
  // The centre pixel (960, 540) is the world origin and 540 pixels make one unit on both axes,
  // with y upwards: 960 + 270 = 1230 and 540 - 270 = 270. The depth of 3 has no effect.
  EXPECT_EQ(UiCamera::WorldToScreen(Vec3{0.5f, -0.5f, 3}), (Vec2{1230, 270}));
}

}  // namespace
}  // namespace engine::test
