// The window back end shows the demo screen under SDL's dummy video driver: a panel's frame and colour, a
// label's markup colour where its text is drawn, window points mapped onto the virtual screen.
#include "app/DemoScreen.h"
#include "engine/Audio.h"
#include "engine/DrawList.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/TextMarkup.h"
#include "engine/UiDriver.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using engine::DrawItem;

// Tests the SDL window back end on the demo screen, without a real display. The fixture loads the
// screen under the scene root; the picture test then takes each widget's place and colour from the
// draw list, renders the scene to a 1920 by 1080 RGBA buffer and samples pixels there. Draw
// rectangles have their origin at the lower left while buffer rows run from the top, so y is
// flipped between them. The other tests cover screenshot names, the mapping of window points, and
// taps and typing.
struct Pixel {
  int r, g, b;
};

class DemoWindow : public testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when its video part starts, so it has to be set before a test
    // creates its window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Scene::Reset();
    // The capture spans only the loading of the screen; the count is kept so that a test can check
    // it later.
    engine::LogCapture log;
    demo_ = DemoScreen::Show(engine::Scene::Root());
    loadErrors_ = log.Count(engine::LogKind::Error);
  }
  void TearDown() override {
    // The scene and the input state are static and outlive the fixture, so they are cleared for
    // the next test.
    engine::Scene::Reset();
    engine::Input::Reset();
  }

  // The draw item of the widget on the node of this name.
  static DrawItem ItemOf(const std::string& name) {
    // Returns a copy of the first match, because the collected list is gone once the loop ends.
    for (const DrawItem& item : engine::DrawList::Collect(engine::Scene::Root()))
      if (item.widget->GetNode()->Name() == name) return item;
    ADD_FAILURE() << "nothing drawn for " << name;
    return {};
  }

  engine::Node* demo_ = nullptr;
  int loadErrors_ = 0;
};

// Each pixel takes four bytes, and y counts from the top: x 40, y 2 starts at byte (2 x 1920 + 40)
// x 4 = 15520. Alpha is left out. The index is not checked, so callers must stay inside the
// screen.
Pixel At(const std::vector<uint8_t>& rgba, int x, int y) {
  size_t i = (static_cast<size_t>(y) * 1920 + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// Turns a colour part from 0..1 into 0..255, rounded to the nearest: 0.5 gives 127.5 and so 128.
int Channel(float c) { return static_cast<int>(std::lround(c * 255)); }

// Pixels inside a virtual-screen box (origin lower-left) within `tolerance` of a colour.
int CountNear(const std::vector<uint8_t>& rgba, const engine::Rect& box, Pixel colour, int tolerance) {
  int count = 0;
  // Flips the box into buffer rows: with its bottom at 1000 and a height of 40, it covers rows 40
  // to 79. The end row and column are excluded.
  for (int y = static_cast<int>(1080 - box.Top()); y < static_cast<int>(1080 - box.y); ++y) {
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.Right()); ++x) {
      Pixel p = At(rgba, x, y);
      if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
          std::abs(p.b - colour.b) <= tolerance)
        ++count;
    }
  }
  return count;
}

TEST_F(DemoWindow, TheScreenshotShowsThePanelColourAndTheLabelsMarkupColours) {
  ASSERT_NE(demo_, nullptr);
  EXPECT_EQ(loadErrors_, 0);
  engine::SdlWindow window;
  ASSERT_TRUE(window.IsOpen());
  engine::FrameLoop loop(window);
  EXPECT_EQ(loop.Run(3), 3);

  // The process id keeps test runs at the same time from writing the same file.
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("demo_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(engine::SdlScreenshot::Save(engine::Scene::Root(), path.string()));
  std::ifstream png(path, std::ios::binary);
  char signature[4] = {};
  png.read(signature, 4);
  // A PNG file starts with one other byte before these letters, so the comparison skips it. The
  // zeroed array makes an empty file fail here.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::filesystem::remove(path);

  std::vector<uint8_t> rgba = engine::SdlScreenshot::Render(engine::Scene::Root());
  // Must hold before any pixel is read, since At computes its index for exactly this size.
  ASSERT_EQ(rgba.size(), 1920u * 1080u * 4u);

  // The card's back is a rounded panel frame: inside its border it is its colour at the panel's alpha over the
  // screen's background, and its very corner is cut away, showing the background.
  DrawItem back = ItemOf("Back");
  DrawItem background = ItemOf("Background");
  EXPECT_EQ(back.frame, engine::DrawFrame::Panel);
  EXPECT_EQ(background.frame, engine::DrawFrame::Flat);
  float a = back.color.a;
  // With an opaque panel the background's share would vanish and the mix below would prove
  // nothing.
  ASSERT_LT(a, 1.0f);
  int backLeft = static_cast<int>(back.screenRect.x), backTop = static_cast<int>(1080 - back.screenRect.Top());
  Pixel inside = At(rgba, backLeft + 40, backTop + 40);
  // The usual blend: a panel part of 1.0 at alpha 0.6 over a background of 0 gives 0.6 x 255 =
  // 153.
  EXPECT_NEAR(inside.r, Channel(back.color.r * a + background.color.r * (1 - a)), 2);
  EXPECT_NEAR(inside.g, Channel(back.color.g * a + background.color.g * (1 - a)), 2);
  EXPECT_NEAR(inside.b, Channel(back.color.b * a + background.color.b * (1 - a)), 2);
  Pixel corner = At(rgba, backLeft + 1, backTop + 1);
  EXPECT_NEAR(corner.r, Channel(background.color.r), 2);
  EXPECT_NEAR(corner.g, Channel(background.color.g), 2);
  EXPECT_NEAR(corner.b, Channel(background.color.b), 2);

  // The title's first run is gold and the next one white, each inside the box the measure rule gives it.
  DrawItem title = ItemOf("Title");
  const auto& label = *static_cast<const engine::Label*>(title.widget);
  const engine::TextLine& line = label.Lines().at(0);
  // Two runs are needed, as the second one is read by index below.
  ASSERT_GE(line.runs.size(), 2u);
  float scale = title.pixelScale;
  float left = title.screenRect.x + (title.screenRect.width - static_cast<float>(line.width) * scale) / 2;
  float runWidth = static_cast<float>(engine::TextMarkup::Width(line.runs[0].text, label.FontSize())) * scale;
  float lineHeight = static_cast<float>(engine::TextMarkup::LineHeight(label.FontSize())) * scale;
  engine::Rect gold{left, title.screenRect.Top() - lineHeight, runWidth, lineHeight};
  float nextWidth = static_cast<float>(engine::TextMarkup::Width(line.runs[1].text, label.FontSize())) * scale;
  engine::Rect next{left + runWidth, title.screenRect.Top() - lineHeight, nextWidth, lineHeight};
  // Glyphs fill only part of their box and have soft edges, so a minimum count is asked for. No
  // gold at all in the second box shows that the colour changes exactly where the first run ends.
  EXPECT_GT(CountNear(rgba, gold, {255, 215, 0}, 24), 100);
  EXPECT_EQ(CountNear(rgba, next, {255, 215, 0}, 24), 0);
  EXPECT_GT(CountNear(rgba, next, {255, 255, 255}, 24), 50);
}

TEST_F(DemoWindow, AScreenshotIsWrittenOnlyUnderAPngName) {
  ASSERT_NE(demo_, nullptr);
  auto folder = std::filesystem::temp_directory_path() / ("shots_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    bool written;
  };
  // Only the last extension counts, in either case of letters: shot.png.jpeg is refused and
  // shot.PNG is written.
  for (Case c : {Case{"shot.jpg", false}, Case{"shot.png.jpeg", false}, Case{"shot", false}, Case{"shot.PNG", true}}) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so one refusal must log exactly one error and a written file
    // none.
    engine::LogCapture log;
    EXPECT_EQ(engine::SdlScreenshot::Save(engine::Scene::Root(), (folder / c.name).string()), c.written);
    EXPECT_EQ(std::filesystem::exists(folder / c.name), c.written);
    EXPECT_EQ(log.Count(engine::LogKind::Error), c.written ? 0 : 1);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(DemoWindow, WindowPointsLandOnTheVirtualScreenWithItsOriginLowerLeft) {
  engine::SdlWindow window;
  ASSERT_TRUE(window.IsOpen());
  struct Case {
    engine::Vec2 window, screen;
  };
  // The window is half the virtual size and its y runs downwards: (96, 486) gives x 96 x 2 = 192
  // and y 1080 - 486 x 2 = 108.
  for (Case c : {Case{{0, 0}, {0, 1080}}, Case{{480, 270}, {960, 540}}, Case{{960, 540}, {1920, 0}},
                 Case{{96, 486}, {192, 108}}}) {
    engine::Vec2 v = window.WindowToScreen(c.window);
    EXPECT_NEAR(v.x, c.screen.x, 1e-3) << c.window.x << "," << c.window.y;
    EXPECT_NEAR(v.y, c.screen.y, 1e-3) << c.window.x << "," << c.window.y;
  }
}

TEST_F(DemoWindow, TheDemoWidgetsAnswerTapsAndTyping) {
  // SetCurrent takes ownership below; this plain pointer stays usable only until the recorder is
  // replaced at the end of the test.
  auto* audio = new engine::RecordingAudio;
  audio->AddClip("s_101");
  engine::Audio::SetCurrent(std::unique_ptr<engine::Audio>(audio));
  engine::UiDriver driver;
  driver.Step();
  ASSERT_TRUE(driver.Tap("UI Root/Demo/Button"));
  ASSERT_TRUE(driver.Tap("UI Root/Demo/Button"));
  EXPECT_EQ(driver.LabelPlainText("UI Root/Demo/Counter"), "Clicks: 2");
  // Two taps must give two equal calls; comparing the whole list also rules out any further sound.
  std::vector<engine::AudioCall> expected(2, {engine::AudioCallKind::PlaySound, "s_101"});
  EXPECT_EQ(audio->Calls(), expected);

  // The tap puts the input field in focus, so that the typed text reaches it, and Return then
  // submits it.
  ASSERT_TRUE(driver.Tap("UI Root/Demo/Name"));
  driver.TypeText("Ada");
  driver.PressKey(engine::Key::Return);
  EXPECT_EQ(driver.LabelPlainText("UI Root/Demo/Greeting"), "Hello, Ada!");
  // Removes the recorder, so that it does not stay current for later tests.
  engine::Audio::SetCurrent(nullptr);
}

}  // namespace
