// Widgets: markup runs, the text measure, grid layout, scroll view, slider, input field, draw list.
#include "engine/Animator.h"
#include "engine/BallisticBody.h"
#include "engine/Collider.h"
#include "engine/ParticleNode.h"
#include "engine/DrawList.h"
#include "engine/Grid.h"
#include "engine/InputField.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Panel.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/TextMarkup.h"
#include "tests/engine/SceneWorld.h"

namespace engine::test {
namespace {

// Covers widgets from text to drawing: parsing and measuring marked-up text, placing grid
// children, scrolling and clipping a list, and the values of sliders and input fields. The text
// tests call TextMarkup directly and need no scene, so they use plain TEST; the others build nodes
// under a UI root, where sizes are in pixels. Scroll and draw tests share ListFixture, whose
// measures the expected numbers rest on. Most changes show as soon as the method returns, while
// springs, particles and falling bodies need driver.Step.
class WidgetTest : public SceneWorld {};

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

TEST(TextMarkup, ParsesColourUnderlineAndLineBreaks) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // Colours nest: [-] returns to the colour before, so d is red again and not white, and a surplus
  // [-] is dropped. A tag that is not six hex digits in closed brackets stays in the text. A line
  // break forms a run of its own.
  const Case cases[] = {
      {"plain", {{"plain", kWhite, false}}},
      {"[FF0000]Connection Error[-]", {{"Connection Error", kRed, false}}},
      {"a[ff0000]b[00FF00]c[-]d[-]e",
       {{"a", kWhite}, {"b", kRed}, {"c", kGreen}, {"d", kRed}, {"e", kWhite}}},
      {"[u]link[/u]!", {{"link", kWhite, true}, {"!", kWhite, false}}},
      {"one\ntwo", {{"one", kWhite}, {"\n", kWhite}, {"two", kWhite}}},
      {"[-][-]x", {{"x", kWhite}}},
      {"[FF00]x [GGGGGG]y [b]z", {{"[FF00]x [GGGGGG]y [b]z", kWhite}}},
      {"[FF0000", {{"[FF0000", kWhite}}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextMarkup::Parse(c.text, kWhite), c.runs) << c.text;
  // With the last argument false, the tags are kept as ordinary text.
  EXPECT_EQ(TextMarkup::Parse("[FF0000]x[-]", kWhite, false), (std::vector<TextRun>{{"[FF0000]x[-]", kWhite}}));
  EXPECT_EQ(TextMarkup::Plain("Save as [00FF00]InheritShot.jpg[-]"), "Save as InheritShot.jpg");
}

TEST(TextMarkup, MarkupColoursKeepTheBaseAlpha) {
  // The tag has six digits and so names no alpha; the 0.5 has to come from the base colour, or
  // faded text would turn solid at each tag.
  auto runs = TextMarkup::Parse("[FF0000]x", Color{1, 1, 1, 0.5f});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].color, (Color{1, 0, 0, 0.5f}));
}

TEST(TextMarkup, MeasuredHeightFollowsLinesWrapsAndWideCharacters) {
  struct Case {
    const char* text;
    // A maxWidth of 0 means no limit; widest is the width of the longest line after wrapping.
    int fontSize, maxWidth, lines, widest;
  };
  // The space at a wrap is not measured: "aaaa bbbb" is 9 x 20 = 180 px, and "cccc" goes to the
  // second line. Twelve narrow characters at 100 px split into 5, 5 and 2, hence three lines.
  const Case cases[] = {
      {"", 40, 0, 0, 0},
      {"abcd", 40, 0, 1, 80},                 // 20 px per narrow character
      {"道具用完", 40, 0, 1, 160},            // 40 px per CJK character
      {"a\nb\n", 40, 0, 3, 20},               // a trailing break opens an empty line
      {"aaaa bbbb cccc", 40, 200, 2, 180},    // wraps at the space before it overflows
      {"aaaaaaaaaaaa", 40, 100, 3, 100},      // a word longer than the width breaks between characters
      {"找不到道具找不到道具", 40, 200, 2, 200},  // CJK breaks anywhere
      {"[FF0000]aaaa[-] bbbb", 40, 100, 2, 80},  // markup takes no width
      {"x", 31, 0, 1, 16},                    // odd sizes round the narrow advance up
  };
  for (const Case& c : cases) {
    auto lines = TextMarkup::Layout(TextMarkup::Parse(c.text, kWhite), c.fontSize, c.maxWidth);
    int widest = 0;
    for (auto& line : lines) widest = std::max(widest, line.width);
    EXPECT_EQ(static_cast<int>(lines.size()), c.lines) << c.text;
    EXPECT_EQ(widest, c.widest) << c.text;
  }
  EXPECT_EQ(TextMarkup::LineHeight(40), 50);
  // The height is one and a quarter times the font size, rounded down: 37.5 becomes 37.
  EXPECT_EQ(TextMarkup::LineHeight(30), 37);
}

TEST(TextMarkup, WrappedLinesKeepTheirColourRuns) {
  // At size 20 a narrow character takes 10 px, so two words with their space need 50 px and do not
  // fit in 40. Each word gets its own line, and the red opened before "bb" has to carry over to
  // the line of "cc".
  auto lines = TextMarkup::Layout(TextMarkup::Parse("aa [FF0000]bb cc[-] dd", kWhite), 20, 40);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].runs, (std::vector<TextRun>{{"bb", kRed}}));
  EXPECT_EQ(lines[2].runs, (std::vector<TextRun>{{"cc", kRed}}));
  EXPECT_EQ(lines[3].runs, (std::vector<TextRun>{{"dd", kWhite}}));
}

TEST(TextMarkup, BrokenUtf8IsMeasuredWithoutReadingPastTheEnd) {
  // The two bytes open a three-byte UTF-8 character whose last byte is missing. They add 40 px to
  // the 40 px of "ab".
  const std::string broken = std::string("ab") + char(0xE4) + char(0xB8);
  EXPECT_EQ(TextMarkup::Width(broken, 40), 4 * 20);
}

TEST_F(WidgetTest, LabelSizeIsItsMeasuredTextAndPlainTextDropsMarkup) {
  auto* label = Node::Create("l", UiRoot())->AddComponent<Label>();
  label->SetFontSize(40);
  label->SetText("[FFFF00]x10[-]\nGold");
  EXPECT_EQ(label->PlainText(), "x10\nGold");
  // Two lines of 50 px each.
  EXPECT_EQ(label->MeasuredHeight(), 100);
  // "Gold" is the wider line with 4 x 20 px.
  EXPECT_EQ(label->Size(), (Vec2{80, 100}));
  label->SetMaxWidth(300);
  // Once a maximum width is set, the label reports that width, even though its text is narrower.
  EXPECT_EQ(label->Size().x, 300);
}

TEST_F(WidgetTest, GridPlacesOnlyShownChildrenRowByRow) {
  Node* gridNode = Node::Create("Grid", UiRoot());
  auto* grid = gridNode->AddComponent<Grid>();
  grid->SetCellSize(100, 50);
  grid->SetMaxPerLine(2);
  for (int i = 0; i < 4; ++i) Node::Create(std::to_string(i), gridNode);
  // A hidden child takes no cell, so child 2 moves up into the second place and child 3 opens the
  // next row.
  gridNode->Child(1)->SetActive(false);
  grid->Reposition();
  EXPECT_EQ(gridNode->Child(0)->LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(gridNode->Child(2)->LocalPosition(), (Vec3{100, 0, 0}));
  // Rows go downwards, so y falls by the cell height.
  EXPECT_EQ(gridNode->Child(3)->LocalPosition(), (Vec3{0, -50, 0}));
  // The limit of 2 now counts down a column, so child 3 starts the second column.
  grid->SetArrangement(GridArrangement::Vertical);
  grid->Reposition();
  EXPECT_EQ(gridNode->Child(2)->LocalPosition(), (Vec3{0, -50, 0}));
  EXPECT_EQ(gridNode->Child(3)->LocalPosition(), (Vec3{100, 0, 0}));
}

// A vertical list of 10 rows of 100 px in a 300 px clip: 700 px of scrolling.
struct ListFixture {
  // These pointers lead to nodes and components in the scene tree; the fixture does not delete
  // them.
  Node* view;
  ScrollView* scroll;
  Panel* panel;
  explicit ListFixture(Node* parent) {
    view = Node::Create("Scroll View", parent);
    panel = view->AddComponent<Panel>();
    panel->SetClipping(true);
    panel->SetClipRegion({0, 0}, {400, 300});
    auto* back = view->AddComponent<Collider>();
    back->SetBox({0, 0}, {400, 300});
    scroll = view->AddComponent<ScrollView>();
    Node* grid = Node::Create("Grid", view);
    // Row 0 is centred at y = 100 and covers 50 to 150, so its top meets the upper edge of the
    // clip, which reaches from -150 to 150.
    grid->SetLocalPosition({0, 100, 0});
    for (int i = 0; i < 10; ++i) {
      Node* row = Node::Create("Row" + std::to_string(i), grid);
      row->SetLocalPosition({0, -100.0f * static_cast<float>(i), 0});
      row->AddComponent<Sprite>()->SetSize({400, 100});
    }
  }
};

TEST_F(WidgetTest, ScrollViewMovesContentAgainstTheClipAndClampsToTheContent) {
  ListFixture list(UiRoot());
  int clipMoves = 0;
  list.panel->onClipMove.Add([&](Panel*) { ++clipMoves; });
  EXPECT_FLOAT_EQ(list.scroll->ScrollExtent(), 700);
  // Half of 700 px: the content goes up by 350, and the clip offset goes down by the same amount
  // to cancel the move on screen.
  list.scroll->SetScrollValue(0.5f);
  EXPECT_FLOAT_EQ(list.view->LocalPosition().y, 350);
  EXPECT_FLOAT_EQ(list.panel->ClipOffset().y, -350);
  EXPECT_EQ(clipMoves, 1);
  // The clip stays where it was on screen.
  Rect clip = list.panel->WorldClipRect();
  // Multiplying by 540 turns world units back into pixels; the lower edge is still at -150.
  EXPECT_NEAR(clip.y * 540, -150, 1e-3);

  list.scroll->DragBy({0, 10});  // far past the end
  EXPECT_FLOAT_EQ(list.scroll->ScrollValue(), 1);
  list.scroll->ResetPosition();
  EXPECT_FLOAT_EQ(list.view->LocalPosition().y, 0);
  list.scroll->SetDragEnabled(false);
  // With dragging switched off, the call leaves the offset at 0.
  list.scroll->DragBy({0, 0.5f});
  EXPECT_FLOAT_EQ(list.scroll->Offset(), 0);
}

TEST_F(WidgetTest, ScrollViewSpringReachesItsTargetAndRunsItsCallbackOnce) {
  ListFixture list(UiRoot());
  int finished = 0;
  list.scroll->SpringTo({0, 200, 0}, 10, [&] { ++finished; });
  // Many frames, so that the spring has time to settle. It must end exactly on 200 and stop, and
  // the frames left over must not run the callback again.
  driver.Step(120);
  EXPECT_FLOAT_EQ(list.view->LocalPosition().y, 200);
  EXPECT_FALSE(list.scroll->Springing());
  EXPECT_EQ(finished, 1);
}

TEST_F(WidgetTest, DrawListAppliesPanelAlphaAndLeavesOutWhatTheClipHides) {
  ListFixture list(UiRoot());
  list.panel->SetAlpha(0.5f);
  // Row 3 is centred at y = -200 and covers -250 to -150, so it meets the clip only in a line.
  auto items = DrawList::Collect(Scene::Root());
  // Rows 0 to 2 fill the 300 px clip; row 3 only touches its edge and is left out.
  ASSERT_EQ(items.size(), 3u);
  // The rows were given a size but no sprite name, so they are drawn as plain rectangles.
  EXPECT_EQ(items[0].kind, DrawKind::FilledRect);
  // The panel's alpha is applied to the colour of the sprites below it.
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
  EXPECT_TRUE(items[0].clipped);
  EXPECT_NEAR(items[0].screenClip.height, 300, 1e-3);
  EXPECT_NEAR(items[0].screenRect.width, 400, 1e-3);
  EXPECT_NEAR(items[0].pixelScale, 1, 1e-5);
}

TEST_F(WidgetTest, SliderClampsItsValueAndSizesItsForeground) {
  Node* node = Node::Create("Slider", UiRoot());
  Node* fg = Node::Create("Fg", node);
  fg->AddComponent<Sprite>()->SetSize({300, 20});
  auto* slider = node->AddComponent<Slider>();
  std::vector<float> changes;
  slider->onChange.Add([&](float v) { changes.push_back(v); });
  slider->SetForegroundPath("Fg");
  slider->SetValue(0.25f);
  // A quarter of the full width of 300 px.
  EXPECT_FLOAT_EQ(fg->GetComponent<Sprite>()->Size().x, 75);
  // Limited to 1 and reported as 1. The next call sets the same value and so reports nothing, and
  // the NaN after it counts as 0, which leaves three changes for five requests less the repeats.
  slider->SetValue(7);
  slider->SetValue(1);
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1, 0}));
}

TEST_F(WidgetTest, InputFieldMasksShowsItsPlaceholderAndTakesTypedText) {
  Node* node = Node::Create("Pwd", UiRoot());
  // The field is never told about this label, yet it shows the typed text there.
  Node::Create("Label", node)->AddComponent<Label>();
  Node* placeholder = Node::Create("Placeholder", node);
  // Gives the field an area to hit: 150 px to each side of the centre and 30 px up and down.
  node->AddComponent<Collider>()->SetBox({0, 0}, {300, 60});
  auto* field = node->AddComponent<InputField>();
  field->SetPlaceholderPath("Placeholder");
  field->SetMasked(true);
  field->SetCharacterLimit(6);
  std::string submitted;
  int changes = 0;
  field->onChange.Add([&](const std::string&) { ++changes; });
  field->onSubmit.Add([&](const std::string& v) { submitted = v; });
  EXPECT_TRUE(placeholder->ActiveSelf());

  driver.TapAt(ScreenOf(0, 0));
  ASSERT_TRUE(field->IsSelected());
  // Eight characters against a limit of six: the last two are dropped.
  driver.TypeText("abc12345");
  EXPECT_EQ(field->Value(), "abc123");
  // Masking changes only what the label shows; Value keeps the real text.
  EXPECT_EQ(driver.LabelText("UI Root/Pwd/Label"), "******");
  EXPECT_FALSE(placeholder->ActiveSelf());
  driver.PressKey(Key::Backspace);
  driver.PressKey(Key::Return);
  EXPECT_EQ(submitted, "abc12");
  // The whole typed text counts as one change and the Backspace as the second; Return submits
  // without a change.
  EXPECT_EQ(changes, 2);

  // Well outside the field's box, so the tap takes the selection away and later typing does not
  // reach the field.
  driver.TapAt(ScreenOf(800, 400));
  EXPECT_FALSE(field->IsSelected());
  driver.TypeText("zz");
  EXPECT_EQ(field->Value(), "abc12");
}

TEST_F(WidgetTest, StandInsHideParticlesAfterTheirLifetimeRecordStatesAndFallUnderGravity) {
  driver.Backend().SetFrameTime(0.5f);
  Node* effect = Node::Create("Effect", &Scene::Root());
  // The age is 1.0 s after two frames and 1.5 s after three, so the effect hides in the third.
  effect->AddComponent<ParticleNode>()->lifetime = 1.2f;
  Node* hero = Node::Create("Hero", &Scene::Root());
  auto* animator = hero->AddComponent<Animator>();
  Node* number = Node::Create("Damage", &Scene::Root());
  auto* body = number->AddComponent<BallisticBody>();
  body->velocity = {0, 4.905f, 0};
  body->gravityScale = 1;
  animator->Play("attack");
  // Playing the same state again is recorded again, not merged with the first.
  animator->Play("attack");
  driver.Step(2);
  EXPECT_TRUE(effect->ActiveSelf());
  driver.Step();
  EXPECT_FALSE(effect->ActiveSelf());
  effect->SetActive(true);
  EXPECT_FLOAT_EQ(effect->GetComponent<ParticleNode>()->Age(), 0) << "shown again, it plays again";
  EXPECT_EQ(animator->PlayedStates(), (std::vector<std::string>{"attack", "attack"}));
  // Three frames of 0.5 s each take half of kGravity off the upward speed.
  EXPECT_FLOAT_EQ(body->velocity.y, 4.905f - 3 * 0.5f * BallisticBody::kGravity);
  EXPECT_LT(number->LocalPosition().y, 0) << "it has come back down after 1.5 s";
}

}  // namespace
}  // namespace engine::test
