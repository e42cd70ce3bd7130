// The layout widgets: counting and running labels, the filling experience bar, the touch joystick, the loading row.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adventure/AnimationController.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "engine/Grid.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Pictures.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/Texture.h"
#include "engine/UiDriver.h"
#include "online/AssetManager.h"
#include "presentation/LabelCounter.h"
#include "presentation/LoadingPanel.h"
#include "presentation/MyJoyStick.h"
#include "presentation/RunLabel.h"
#include "presentation/RunSlider.h"
#include "tests/support/OnePixelPng.h"
#include "tests/support/TestWorld.h"

namespace {

// Each label text shown, with the frame (counted from 1) that showed it.
using Shown = std::vector<std::pair<int, std::string>>;

// Steps the driver and notes a text only in a frame that changed it, so rewriting the same text
// leaves no entry. Frame 0 stands for a text that was already there before the first step, as when
// Play itself fills the label.
Shown Watch(engine::UiDriver& driver, const engine::Label& label, int frames) {
  Shown shown;
  if (!label.Text().empty()) shown.emplace_back(0, label.Text());
  for (int frame = 1; frame <= frames; ++frame) {
    const std::string before = label.Text();
    driver.Step();
    if (label.Text() != before) shown.emplace_back(frame, label.Text());
  }
  return shown;
}

// A step takes 0.2 s, so at 0.1 s a frame the text changes every second frame. From 3 to 0 that is
// "2" at frame 2, "1" at 4 and "0" at 6; the start value is not shown. With equal ends Play writes
// the value at once, hence the entry at frame 0.
TEST(LabelCounter, CountsOneByOneEveryFifthOfASecondAndStopsOnTheEndValue) {
  struct Case {
    int from, to;
    Shown shown;  // at 0.1 s a frame
  };
  const Case cases[] = {
      {3, 0, {{2, "2"}, {4, "1"}, {6, "0"}}},
      {0, 2, {{2, "1"}, {4, "2"}}},
      {5, 5, {{0, "5"}}},
  };
  for (const Case& c : cases) {
    test_support::GameWorld world;
    engine::UiDriver driver(0.1f);
    engine::Node* node = engine::Node::Create("Count", &engine::Scene::Root());
    auto* label = node->AddComponent<engine::Label>();
    auto* counter = node->AddComponent<LabelCounter>();
    // The counter stays disabled until Play and must switch itself off again at the end value.
    EXPECT_FALSE(counter->Enabled());
    counter->Play(c.from, c.to);
    // Twelve frames outlast the longest case, which ends at frame 6, so a counter running past its
    // end value would add entries.
    EXPECT_EQ(Watch(driver, *label, 12), c.shown) << c.from << " to " << c.to;
    EXPECT_FALSE(counter->IsPlaying);
    EXPECT_FALSE(counter->Enabled());
  }
}

// The step is a tenth of the distance in whole numbers, but at least 1. From 7 to 95 it is 88 / 10
// = 8, which takes eleven steps; from 0 to 5 the tenth is 0, so it moves by 1. A lower target is
// not counted down to: 10 to 3 shows "3" in the first frame.
TEST(RunLabel, RunsInTenthsOfTheDistanceAndEndsOnTheExactValue) {
  struct Case {
    int from, to;
    std::vector<std::string> shown;  // one step a frame at 0.05 s
  };
  const Case cases[] = {
      {0, 5, {"1", "2", "3", "4", "5"}},
      {0, 1000, {"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}},
      {7, 95, {"15", "23", "31", "39", "47", "55", "63", "71", "79", "87", "95"}},
      {10, 3, {"3"}},
  };
  for (const Case& c : cases) {
    test_support::GameWorld world;
    engine::UiDriver driver(0.05f);
    engine::Node* node = engine::Node::Create("Run", &engine::Scene::Root());
    auto* label = node->AddComponent<engine::Label>();
    auto* run = node->AddComponent<RunLabel>();
    run->Play(c.from, c.to);
    std::vector<std::string> shown;
    for (const auto& [frame, text] : Watch(driver, *label, 20)) {
      // The entries must fall on frames 1, 2, 3 and so on without a gap. A text set by Play itself
      // would come as frame 0 and fail here.
      EXPECT_EQ(frame, static_cast<int>(shown.size()) + 1) << c.to;
      shown.push_back(text);
    }
    EXPECT_EQ(shown, c.shown) << c.from << " to " << c.to;
    EXPECT_FALSE(run->IsRunning);
  }
}

// In the second case level 1 lacks 10 of 100, so ten steps of 1 fill it; level 2 then needs 40 and
// takes ten steps of 4. That uses 50 of the 100 gained, and the rest is dropped because group 1
// has no level 3. Level 7 has no row at all, so its bar is full from the start.
TEST(RunSlider, FillsOverLevelsAndStopsFullAtTheLastLevelOfTheTable) {
  struct Case {
    uint16_t level;
    int cur, gain;
    float value;
    const char* label;
  };
  const Case cases[] = {
      // A tenth of the 50 missing a step: 55, 60 ... 85, when the gain is spent.
      {1, 50, 30, 0.85f, "Lv.1"},
      // Level 1 fills in steps of 1, level 2 (the table's last) in steps of 4 and then stays full.
      {1, 90, 100, 1.0f, "Lv.2"},
      {7, 0, 10, 1.0f, "Lv.7"},
  };
  for (const Case& c : cases) {
    test_support::GameWorld world;
    // The level 3 row belongs to group 2; it is there to show that the bar does not climb into
    // another group.
    DataTableManager::Instance().LoadIntoTable(
        EnumDataTables::LevelData, R"([{"ID":1,"group":1,"Lv":1,"NextExp":100},{"ID":2,"group":1,"Lv":2,"NextExp":40},
                                       {"ID":3,"group":2,"Lv":3,"NextExp":10}])");
    engine::UiDriver driver(0.05f);
    engine::Node* node = engine::Node::Create("Exp", &engine::Scene::Root());
    auto* slider = node->AddComponent<engine::Slider>();
    // Here the label sits on a child of the bar, while the layout test further down puts it on the
    // bar's own node; both places must be found.
    auto* label = engine::Node::Create("Lv", node)->AddComponent<engine::Label>();
    auto* bar = node->AddComponent<RunSlider>();
    bar->Play(c.level, c.cur, c.gain);
    // The limit of 40 frames turns a bar that never stops into a failure on the next line instead
    // of an endless loop.
    for (int frame = 0; frame < 40 && bar->IsRuning; ++frame) driver.Step();
    EXPECT_FALSE(bar->IsRuning) << c.level << "/" << c.cur;
    EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.level << "/" << c.cur;
    EXPECT_EQ(label->Text(), c.label) << c.level << "/" << c.cur;
  }
}

// Builds the stick by hand as a hidden base with the knob below it, and records what its two
// callbacks report. The length of a move is kept in the z of the vector.
class JoyStickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Node* node = engine::Node::Create("Stick", &engine::Scene::Root());
    back = engine::Node::Create("Back", node);
    knob = engine::Node::Create("Button", back);
    // The base starts hidden because the stick itself has to show it on a touch.
    back->SetActive(false);
    stick = node->AddComponent<MyJoyStick>();
    stick->onMovement = [this](float x, float y, float length) { moves.push_back({x, y, length}); };
    stick->onRelease = [this] { ++releases; };
  }
  // The screen point this many world units right of the screen's centre.
  static engine::Vec2 Right(float units) { return {960.0f + units * 540.0f, 540.0f}; }

  test_support::GameWorld world;
  engine::UiDriver driver;
  MyJoyStick* stick = nullptr;
  engine::Node* back = nullptr;
  engine::Node* knob = nullptr;
  std::vector<engine::Vec3> moves;
  int releases = 0;
};

// The cases share one stick, so each one ends with a release and clears what it recorded. The
// first drag of 0.5 goes past the reach of 0.2, the second of 0.03 stays inside the dead zone, and
// the third comes from a mouse, which the stick ignores.
TEST_F(JoyStickTest, TheKnobFollowsTheFingerUpToItsReachAndReportsOnlyBeyondTheDeadZone) {
  struct Case {
    const char* name;
    bool touch;
    float drag;
    bool pressed;
    float knobX;
    bool reported;
  };
  const Case cases[] = {
      {"a long drag is held at the reach and pulls the base", true, 0.5f, true, 0.2f, true},
      {"a short drag moves the knob only", true, 0.03f, true, 0.03f, false},
      {"a mouse alone shows nothing", false, 0.5f, false, 0.0f, false},
  };
  for (const Case& c : cases) {
    moves.clear();
    engine::Input::PushPointerDown(Right(0), 0, c.touch);
    driver.Step();
    // Press and move are stepped separately, so the base is first set down at the centre and the
    // drag is measured from there. A drag of 0.5 ends at screen x 960 + 0.5 * 540 = 1230.
    engine::Input::PushPointerMove(Right(c.drag), c.touch);
    driver.Step();
    EXPECT_EQ(stick->IsPressed, c.pressed) << c.name;
    EXPECT_EQ(back->ActiveSelf(), c.pressed) << c.name;
    if (c.pressed) {
      EXPECT_NEAR(knob->WorldPosition().x, c.knobX, 1e-5f) << c.name;
      // The base follows by three times the frame time's share of the way, and only from the reach on.
      EXPECT_NEAR(back->WorldPosition().x, c.reported ? c.drag * 3.0f / 60.0f : 0.0f, 1e-5f) << c.name;
    }
    // Two frames have run, yet at most one move is expected: the press frame has no distance to
    // report.
    ASSERT_EQ(moves.size(), c.reported ? 1u : 0u) << c.name;
    if (c.reported) {
      // The reported direction is the reverse of the drag, so a pull to the right gives x = -1.
      // The length is held at the reach, 0.2, and not the 0.5 dragged.
      EXPECT_FLOAT_EQ(moves[0].x, -1.0f) << c.name;
      EXPECT_FLOAT_EQ(moves[0].y, 0.0f) << c.name;
      EXPECT_FLOAT_EQ(moves[0].z, 0.2f) << c.name;
    }
    engine::Input::PushPointerUp(Right(c.drag), 0, c.touch);
    driver.Step();
    EXPECT_EQ(releases, c.pressed ? 1 : 0) << c.name;
    releases = 0;
  }
}

// The base jumps to where the finger lands, here 0.4 to the right, and goes back to the origin
// when the finger lifts.
TEST_F(JoyStickTest, LettingGoHidesAndResetsTheStickOnce) {
  engine::Input::PushPointerDown(Right(0.4f), 0, true);
  driver.Step();
  EXPECT_FLOAT_EQ(back->WorldPosition().x, 0.4f);
  engine::Input::PushPointerUp(Right(0.4f), 0, true);
  driver.Step();
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(stick->IsPressed);
  EXPECT_FALSE(back->ActiveSelf());
  EXPECT_EQ(back->WorldPosition(), (engine::Vec3{}));
  EXPECT_EQ(knob->LocalPosition(), (engine::Vec3{}));

  // A second lift without a press and a whole mouse click, all handled in one frame, must not
  // count as another release.
  engine::Input::PushPointerUp(Right(0.4f), 0, true);
  engine::Input::PushPointerDown(Right(0.1f), 0, false);
  engine::Input::PushPointerUp(Right(0.1f), 0, false);
  driver.Step();
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(moves.empty());
}

// Checks that a template alone wires the widgets: their label, slider, button and grid pointers
// must be set after the build, before anything is played.
TEST(Widgets, LayoutTemplatesBuildTheWidgetsWithTheirKeys) {
  test_support::GameWorld world;
  // The layout names its components by type, so the widget types have to be registered before it
  // is instantiated.
  for (auto* registerType : {&LabelCounter::Register, &RunLabel::Register, &RunSlider::Register,
                             &MyJoyStick::Register, &LoadingPanel::Register}) {
    registerType();
  }
  // Both stick keys differ from how the stick of the tests above behaves without them, a reach of
  // 0.2 and a base that follows, so the checks below fail if a key is not read.
  const nlohmann::json layout = nlohmann::json::parse(R"({"name": "Layout", "children": [
      {"name": "Count", "components": [{"type": "Label"}, {"type": "LabelCounter"}, {"type": "RunLabel"}]},
      {"name": "Exp", "components": [{"type": "Slider"}, {"type": "Label"}, {"type": "RunSlider"}]},
      {"name": "Stick", "components": [{"type": "MyJoyStick", "MaxDistance": 0.35, "BaseFollow": false}],
       "children": [{"name": "Back", "active": false, "children": [{"name": "Button"}]}]},
      {"name": "Loading", "components": [{"type": "LoadingPanel"}], "children": [{"name": "Grid", "components": [{"type": "Grid"}]}]}]})");
  // Captures from before the build on, so that errors logged while instantiating are counted.
  engine::LogCapture log;
  engine::Node* root = engine::Templates::Instantiate(layout, &engine::Scene::Root(), "layout");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 0);
  auto* count = root->Find("Count")->GetComponent<LabelCounter>();
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->label, root->Find("Count")->GetComponent<engine::Label>());
  EXPECT_NE(root->Find("Count")->GetComponent<RunLabel>()->_label, nullptr);
  auto* bar = root->Find("Exp")->GetComponent<RunSlider>();
  EXPECT_NE(bar->_slide, nullptr);
  EXPECT_NE(bar->_label, nullptr);
  auto* stick = root->Find("Stick")->GetComponent<MyJoyStick>();
  EXPECT_FLOAT_EQ(stick->MaxDistance, 0.35f);
  EXPECT_FALSE(stick->BaseFollow);
  // The button must be found although its parent Back is inactive.
  EXPECT_EQ(stick->_button, root->Find("Stick/Back/Button"));
  EXPECT_NE(root->Find("Loading")->GetComponent<LoadingPanel>()->_grid, nullptr);
}

// Prepares the nodes the panel works on but not the panel itself. Each test first sets up its
// characters, pictures or tables and then calls Panel(), since the row is filled on the panel's
// first frame.
class LoadingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<GameMain>();
    engine::Node* node = engine::Node::Create("Loading", &engine::Scene::Root());
    engine::Node* grid = engine::Node::Create("Grid", node);
    // The cell size also decides the size of the figures and the distance between them, both
    // checked below.
    grid->AddComponent<engine::Grid>()->SetCellSize(240, 320);
    engine::Node* monster = engine::Node::Create("Monster", node);
    monster->AddComponent<engine::Sprite>();
    monster->AddComponent<AnimationController>();
    panelNode = node;
  }
  // Adds the panel, which fills its row on its first frame.
  LoadingPanel* Panel() { return panelNode->AddComponent<LoadingPanel>(); }

  test_support::GameWorld world;
  engine::UiDriver driver;
  // Declared after the world and therefore destroyed before it.
  std::unique_ptr<GameMain> game;
  engine::Node* panelNode = nullptr;
};

TEST_F(LoadingPanelTest, TheRowShowsEachOwnedCharactersFigureInOrderAndLeavesOutOneWithoutAPicture) {
  // The order 2, 250, 1 is neither ascending nor free of gaps: the row must follow the list, not
  // sort it, and carry on after the character in the middle that has no picture.
  game->CharacterList = {2, 250, 1};
  for (const char* figure : {"Character/ch_1", "Character/ch_2"}) {
    const std::string& png = test_support::kOnePixelPng;
    engine::Pictures::AddTexture(figure, {reinterpret_cast<const uint8_t*>(png.data()), png.size()});
  }
  engine::LogCapture log;
  Panel();
  driver.Step();
  engine::Node* grid = panelNode->Find("Grid");
  // Has to stop the test on a wrong count, because both children are used right below.
  ASSERT_EQ(grid->ChildCount(), 2);
  EXPECT_EQ(grid->Child(0)->Name(), "ch_2");
  EXPECT_EQ(grid->Child(1)->Name(), "ch_1");
  auto* figure = grid->Child(1)->GetComponent<engine::Texture>();
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->TextureName(), "Character/ch_1");
  EXPECT_EQ(figure->Size(), (engine::Vec2{240, 320}));
  // One cell width apart, not two: the character left out leaves no empty cell between its
  // neighbours.
  EXPECT_FLOAT_EQ(grid->Child(1)->LocalPosition().x - grid->Child(0)->LocalPosition().x, 240.0f);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 0);
  EXPECT_TRUE(log.Contains(engine::LogKind::Warning, "Character/ch_250"));
}

// Of the four rows, the third is out by its level weight of 1 and the fourth by its level 40
// against the stage level 10, which leaves mon_001 and mon_002.
TEST_F(LoadingPanelTest, ARandomMonsterIsDrawnFromClassZeroBelowTheStageLevelWithItsAtlas) {
  DataTableManager::Instance().LoadIntoTable(
      EnumDataTables::NpcData,
      R"([{"ID":1,"LevelWeight":0,"Lv":1,"AtlasGroup":1,"UseAtlas":"mon_001"},
          {"ID":2,"LevelWeight":0,"Lv":2,"AtlasGroup":1,"UseAtlas":"mon_002"},
          {"ID":3,"LevelWeight":1,"Lv":1,"AtlasGroup":1,"UseAtlas":"mon_003"},
          {"ID":4,"LevelWeight":0,"Lv":40,"AtlasGroup":1,"UseAtlas":"mon_004"}])");
  game->saveData.battleSave.StageLevel = 10;
  engine::Node::Create("AssetManager", &engine::Scene::Root())->AddComponent<AssetManager>();
  // No frame is run in this test; the draw is called directly, once per seed.
  LoadingPanel* panel = Panel();
  auto* anim = panelNode->Find("Monster")->GetComponent<AnimationController>();
  std::set<std::string> drawn;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    // Fixed seeds make the draws the same on each run, so the set collected below does not vary.
    engine::Random::Seed(seed);
    panel->RanMonster();
    drawn.insert(anim->AtlasName);
    // The idle frames are named after the atlas just drawn, such as mon_001_idle_01, so a list
    // left over from the previous draw would show up here.
    EXPECT_EQ(anim->IdleCollection, (std::vector<std::string>{anim->AtlasName + "_idle_01", anim->AtlasName + "_idle_02"}));
  }
  // Comparing whole sets checks both sides: neither excluded monster was drawn, and each of the
  // two allowed ones came up at least once in the 20 draws.
  EXPECT_EQ(drawn, (std::set<std::string>{"mon_001", "mon_002"}));
  // Without this check, two null atlases would compare as equal on the next line.
  ASSERT_NE(anim->_Sprite->GetAtlas(), nullptr);
  EXPECT_EQ(anim->_Sprite->GetAtlas(), AssetManager::Inst->LoadNPCAtlas(1));
}

}  // namespace
