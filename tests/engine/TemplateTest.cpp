// Templates as data: instantiation with fields, binding checks and errors, resources and atlases.
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Panel.h"
#include "engine/Sprite.h"
#include "engine/TweenScale.h"
#include "tests/engine/SceneWorld.h"

namespace engine::test {
namespace {

// Loads template files from the fixture folder and checks the node trees built from them, then the
// path rules of the resource lookup beneath. Handlers have to be registered before LoadTemplate,
// because bindings are checked while loading and unknown ones are logged there. SceneWorld clears
// handlers and caches around each test, so each one registers what it needs.
class TemplateTest : public SceneWorld {};

TEST_F(TemplateTest, LoadInstantiatesTheTreeWithFieldsAndNamesTheNewNodeAfterThePath) {
  UiHandlers::Register("Popup.Yes", [](Node*) {});
  UiHandlers::Register("Popup.No", [](Node*) {});
  // Registered only here, so the load logs no error; the next test leaves it out and expects
  // exactly one.
  UiHandlers::Register("Popup.Missing", [](Node*) {});
  Node* root = UiRoot();
  LogCapture log;
  // The new node takes the last part of the path, "TestPopup", as its name.
  Node* popup = LoadTemplate("UIPrefab/TestPopup", root);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(log.Count(LogKind::Error), 0);
  EXPECT_EQ(popup->Name(), "TestPopup");
  EXPECT_EQ(popup->Parent(), root);
  EXPECT_FLOAT_EQ(popup->GetComponent<Panel>()->Alpha(), 0.5f);
  auto* frame = popup->GetComponent<Sprite>();
  EXPECT_EQ(frame->SpriteName(), "frame");
  EXPECT_TRUE(frame->HasValidSprite());
  EXPECT_EQ(frame->GetAtlas()->Count(), 3);
  EXPECT_EQ(popup->Find("Title")->LocalPosition(), (Vec3{0, 150, 0}));
  EXPECT_EQ(popup->Find("Title")->GetComponent<Label>()->FontSize(), 40);
  EXPECT_FALSE(popup->Find("ButtonN")->ActiveSelf());
  EXPECT_FLOAT_EQ(popup->Find("ButtonY")->GetComponent<TweenScale>()->to.x, 1.2f);
  // Bindings stay in the component as names, in order, and one button can hold several.
  EXPECT_EQ(popup->Find("ButtonN")->GetComponent<Button>()->clickBindings,
            (std::vector<std::string>{"Popup.No", "Popup.Missing"}));
}

TEST_F(TemplateTest, EachUnknownBindingIsLoggedAsAnErrorAndAKnownOneRunsOnATap) {
  Node* sender = nullptr;
  UiHandlers::Register("Popup.Yes", [&](Node* s) { sender = s; });
  UiHandlers::Register("Popup.No", [](Node*) {});
  LogCapture log;
  // Gives the extension that the test above leaves out; both forms load the same template.
  Node* popup = LoadTemplate("UIPrefab/TestPopup.json", UiRoot());
  ASSERT_NE(popup, nullptr);
  // No tap has happened yet, and ButtonN is loaded hidden, so the check covers bindings that
  // cannot be clicked at the moment.
  EXPECT_EQ(log.Count(LogKind::Error), 1);
  EXPECT_TRUE(log.Contains(LogKind::Error, "unknown handler \"Popup.Missing\""));
  EXPECT_TRUE(log.Contains(LogKind::Error, "ButtonN")) << "the error names where the binding is";

  ASSERT_TRUE(driver.Tap("UI Root/TestPopup/ButtonY"));
  // The handler receives the node that was tapped, not the popup.
  EXPECT_EQ(sender, popup->Find("ButtonY"));
}

TEST_F(TemplateTest, BadNodesComponentsAndFieldsAreLoggedAndSkipped) {
  LogCapture log;
  Node* node = LoadTemplate("UIPrefab/Broken", UiRoot());
  // Errors inside a template do not fail the load: the good parts, such as "Ok", are still built.
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(log.Contains(LogKind::Error, "unknown component type \"NoSuchWidget\""));
  EXPECT_TRUE(log.Contains(LogKind::Error, "\"fontSize\""));
  EXPECT_TRUE(log.Contains(LogKind::Error, "a node must be an object"));
  EXPECT_EQ(node->GetComponent<Label>()->FontSize(), 30) << "a bad field keeps the default";
  EXPECT_NE(node->Find("Ok"), nullptr);
}

TEST_F(TemplateTest, MissingTemplatesAndRefusedPathsReturnNothing) {
  Node* root = UiRoot();
  // The first path is well formed but missing. The others are refused for their form: a step to
  // the parent folder, an absolute path, an empty segment and a drive prefix. The capture is made
  // anew in each round, so each path must log exactly one error.
  for (const char* path : {"UIPrefab/Nope", "../UIPrefab/TestPopup", "/etc/passwd", "UIPrefab//TestPopup", "C:TestPopup"}) {
    LogCapture log;
    EXPECT_EQ(LoadTemplate(path, root), nullptr) << path;
    EXPECT_EQ(log.Count(LogKind::Error), 1) << path;
  }
  // A failed load leaves no half-built node behind.
  EXPECT_EQ(root->ChildCount(), 0);
}

TEST_F(TemplateTest, ResourcesSearchTheRootsInOrderAndAddKnownExtensions) {
  const std::string fixtures = std::string(FORGE_FIXTURES) + "/ui";
  // The first root does not exist, so the search has to go on to the second.
  Resources::SetRoots({"/nonexistent-root", fixtures});
  auto text = Resources::ReadText("Atlas/Common");
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("btn_ok"), std::string::npos);
  EXPECT_FALSE(Resources::Exists("Atlas/Nothing"));
  LogCapture log;
  // This would resolve to the file just read, so the refusal is due to the ".." step and not to a
  // missing file.
  EXPECT_FALSE(Resources::ReadBytes("Atlas/../Atlas/Common.json").has_value());
  EXPECT_EQ(log.Count(LogKind::Error), 1);
  EXPECT_EQ(Atlas::Load("Nothing"), nullptr);
}

}  // namespace
}  // namespace engine::test
