// Button bindings by "Type.Method": each runs on the nearest component of its class above the button.
#include <vector>

#include "engine/Button.h"
#include "engine/Log.h"
#include "tests/engine/SceneWorld.h"

namespace engine::test {
namespace {

// A screen class with one bound method that records which instance ran and who sent it.
class BoundPanel : public Component {
 public:
  ENGINE_COMPONENT(BoundPanel)
  struct Call {
    const BoundPanel* panel;
    const Node* sender;
  };
  // The list is static, so each instance in the scene appends to the same one and it outlives a
  // single test. That is why it is cleared in SetUp and again before each click.
  static inline std::vector<Call> calls;
  void Ok(Node* sender) { calls.push_back({this, sender}); }
};

class Binding : public SceneWorld {
 protected:
  void SetUp() override {
    SceneWorld::SetUp();
    BoundPanel::calls.clear();
    Templates::RegisterComponent<BoundPanel>("BoundPanel", {{"Ok", &BoundPanel::Ok}});
  }
  static const BoundPanel* PanelOf(const Node* node) { return node->GetComponent<BoundPanel>(); }
};

TEST_F(Binding, TwoCopiesAndACloneOfAScreenEachAnswerTheirOwnButtonsAndANestedOneTheNearest) {
  Node* root = UiRoot();
  LogCapture log;
  Node* first = LoadTemplate("UIPrefab/BoundPanel", root);
  Node* second = LoadTemplate("UIPrefab/BoundPanel", root);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  Node* clone = first->Clone(root);
  EXPECT_EQ(log.Count(LogKind::Error), 0);

  // The expected panel is looked up by node, not by order of creation, so a binding that reached
  // another copy's panel fails on the pointer comparison.
  struct Case {
    Node* button;
    const BoundPanel* expected;
  };
  // The second and third rows share an outer screen: "Ok" must reach the panel on the outer node,
  // while "Inner/Ok" must stop at the panel on Inner and never get as far as the outer one.
  const Case cases[] = {
      {first->Find("Ok"), PanelOf(first)},
      {second->Find("Ok"), PanelOf(second)},
      {second->Find("Inner/Ok"), PanelOf(second->Find("Inner"))},
      {clone->Find("Ok"), PanelOf(clone)},
  };
  for (const Case& c : cases) {
    BoundPanel::calls.clear();
    c.button->GetComponent<Button>()->Click();
    // ASSERT rather than EXPECT, because the next lines read calls[0], which does not exist when
    // no handler ran. A size of 2 would mean that the click also reached a panel further up.
    ASSERT_EQ(BoundPanel::calls.size(), 1u) << c.button->Path();
    EXPECT_EQ(BoundPanel::calls[0].panel, c.expected) << c.button->Path();
    EXPECT_EQ(BoundPanel::calls[0].sender, c.button);
  }
}

TEST_F(Binding, ABindingWithoutItsComponentAboveIsLoggedAtLoadAndDoesNothingOnATap) {
  Node* bare = Node::Create("Bare", UiRoot());
  Node* button = Node::Create("Ok", bare);
  button->AddComponent<Button>()->clickBindings = {"BoundPanel.Ok"};
  // Check returns its complaint as text, and a find result other than npos means the phrase is in
  // it. The two calls tell a known handler without its component from a method name that was never
  // registered.
  EXPECT_NE(UiHandlers::Check("BoundPanel.Ok", *button).find("no BoundPanel"), std::string::npos);
  EXPECT_NE(UiHandlers::Check("BoundPanel.Nope", *button).find("unknown handler"), std::string::npos);

  // Capturing starts after the Check calls, so the error found below can only come from the click.
  LogCapture log;
  button->GetComponent<Button>()->Click();
  EXPECT_TRUE(BoundPanel::calls.empty());
  EXPECT_TRUE(log.Contains(LogKind::Error, "No BoundPanel at or above the sender of BoundPanel.Ok"));
}

}  // namespace
}  // namespace engine::test
