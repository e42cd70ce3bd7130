// The shared overlay on its real template: callbacks of the pop-ups, the get-item frame, masks, loading, screenshot.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/DataFolder.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/TweenAlpha.h"
#include "engine/Widget.h"
#include "tests/core/ControllerWorld.h"

namespace {

// Drives the shared overlay of a running game: each test opens a pop-up through UI_Common, taps
// nodes by path or steps frames, then checks what is shown and which callbacks ran. SetUp builds
// the game and steps it twice before taking the UI_Common instance, which the tests use through
// the common pointer. Frames last a sixtieth of a second, so step counts stand for times. Many
// cases reopen or close a pop-up twice, since a stored callback must run at most once and never
// for an earlier opening.
class Overlay : public ControllerWorld {
 protected:
  void SetUp() override {
    ControllerWorld::SetUp();
    CreateGame();
    driver.Step(2);
    common = UI_Common::Inst;
    ASSERT_NE(common, nullptr);
    // The title hands over to the loading screen, which covers everything until it fades.
    common->HideLoading();
  }

  std::string Path(const std::string& child) const { return std::string(kOverlay) + "/" + child; }
  bool Shown(const std::string& child) const { return Active(Path(child)); }

  UI_Common* common = nullptr;
};

TEST_F(Overlay, ConfirmWindowRunsOnlyTheAnswerOfTheLastOpening) {
  std::vector<std::string> ran;
  // Builds a callback that appends its name to ran, so the vector shows both which answers ran and
  // in what order.
  auto mark = [&ran](const char* what) { return [&ran, what] { ran.push_back(what); }; };

  common->ShowConfirmWindow("first", mark("yes1"), mark("no1"));
  // Opening again without an answer replaces the text and both callbacks; neither yes1 nor no1 may
  // run later.
  common->ShowConfirmWindow("second", mark("yes2"), mark("no2"));
  EXPECT_EQ(driver.LabelPlainText(Path("ConfirmPanel/Text")), "second");
  EXPECT_EQ(driver.LabelPlainText(Path("ConfirmPanel/ButtonY/Label")), "Yes");
  EXPECT_EQ(driver.LabelPlainText(Path("ConfirmPanel/ButtonN/Label")), "No");
  ASSERT_TRUE(driver.Tap(Path("ConfirmPanel/ButtonN")));
  EXPECT_EQ(ran, std::vector<std::string>{"no2"});
  EXPECT_FALSE(Shown("ConfirmPanel"));

  ran.clear();
  common->ShowConfirmWindow("third", mark("yes3"), {});
  ASSERT_TRUE(driver.Tap(Path("ConfirmPanel/ButtonY")));
  // The window is already closed here. This direct second yes must find no stored callback, so
  // yes3 stays the only entry.
  common->ConfirmWindowYes();
  EXPECT_EQ(ran, std::vector<std::string>{"yes3"});

  // A later no on a window opened without a yes-callback runs no old yes-callback.
  ran.clear();
  common->ShowConfirmWindow("fourth", {}, mark("no4"));
  ASSERT_TRUE(driver.Tap(Path("ConfirmPanel/ButtonN")));
  EXPECT_EQ(ran, std::vector<std::string>{"no4"});
}

TEST_F(Overlay, AConfirmWindowOpenedByAYesCallbackStaysOpenWithItsOwnCallbacks) {
  int outer = 0;
  int inner = 0;
  common->ShowConfirmWindow("sure?", [&] {
    ++outer;
    // The window is reopened from inside its own yes-callback. Closing it or clearing the
    // callbacks after that call would hide the second question or lose its answer, so both have to
    // happen before the callback runs.
    common->ShowConfirmWindow("really sure?", [&] { ++inner; }, {});
  }, {});
  ASSERT_TRUE(driver.Tap(Path("ConfirmPanel/ButtonY")));
  EXPECT_EQ(outer, 1);
  EXPECT_TRUE(Shown("ConfirmPanel"));
  EXPECT_EQ(driver.LabelPlainText(Path("ConfirmPanel/Text")), "really sure?");
  ASSERT_TRUE(driver.Tap(Path("ConfirmPanel/ButtonY")));
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);
  EXPECT_FALSE(Shown("ConfirmPanel"));
}

TEST_F(Overlay, MessageBoxRunsItsCloseCallbackOnceAndIgnoresTapsWhileItsCloseButtonShows) {
  int closed = 0;
  int replaced = 0;
  // This box is replaced before it is closed, so its callback is dropped and replaced stays 0.
  common->ShowCommonHint("old", [&] { ++replaced; });
  common->ShowCommonHint("hello", [&] { ++closed; });
  EXPECT_EQ(driver.LabelPlainText(Path("CommonHint/Outline/Text")), "hello");
  EXPECT_FALSE(Shown("CommonHint/Event1"));
  EXPECT_FALSE(Shown("CommonHint/Outline/Close"));

  // With the close button shown, a tap on the box itself does nothing; only the button closes it.
  common->ActiveCommonHintCloseBt(true);
  ASSERT_TRUE(driver.Tap(Path("CommonHint")));
  EXPECT_TRUE(Shown("CommonHint"));
  EXPECT_EQ(closed, 0);

  ASSERT_TRUE(driver.Tap(Path("CommonHint/Outline/Close")));
  EXPECT_FALSE(Shown("CommonHint"));
  // A second close of the hidden box must not run the callback again.
  common->HideCommonHint();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(replaced, 0);
}

TEST_F(Overlay, GetItemFrameGrowsWithTheStacksAndSpareRowsHide) {
  ItemAbility stack;
  stack.ID = 1;
  stack.Amount = 3;
  const std::vector<ItemUnit> three(3, ItemUnit(stack));
  common->ShowGetItemHint(three);
  auto* frame = driver.FindNode(Path("ItemHint/Outline"))->GetComponent<engine::Sprite>();
  // The width stays fixed while the height follows the stacks: 830 for three and 430 for one,
  // which is 200 for each further stack.
  EXPECT_EQ(frame->Size().x, 1200.0f);
  EXPECT_EQ(frame->Size().y, 830.0f);
  engine::Node* grid = driver.FindNode(Path("ItemHint/Grid"));
  ASSERT_EQ(grid->ChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(grid->Child(i)->ActiveInHierarchy());
    // The rows fade in one after another, with delays of 0, 0.1 and 0.2 s.
    EXPECT_FLOAT_EQ(grid->Child(i)->GetComponent<engine::TweenAlpha>()->delay, 0.1f * static_cast<float>(i));
    EXPECT_NE(grid->Child(i)->Find("Name")->GetComponent<engine::Label>()->Text().find(" x3"), std::string::npos);
  }
  EXPECT_EQ(driver.LabelPlainText(Path("ItemHint/Title/Text")), "Got");

  common->ShowGetItemHint({ItemUnit(stack)});
  EXPECT_EQ(frame->Size().y, 430.0f);
  // Rows no longer needed leave the grid, so that it lays out just the used one. They are kept as
  // hidden children of the hint, behind its three fixed ones, which is why they are looked for at
  // index 3 and 4.
  EXPECT_EQ(grid->ChildCount(), 1);
  engine::Node* hint = driver.FindNode(Path("ItemHint"));
  ASSERT_EQ(hint->ChildCount(), 3 + 2);  // Outline, Title, Grid and the two spare rows
  EXPECT_FALSE(hint->Child(3)->ActiveSelf());
  EXPECT_FALSE(hint->Child(4)->ActiveSelf());
  ASSERT_TRUE(driver.Tap(Path("ItemHint")));
  EXPECT_FALSE(Shown("ItemHint"));
}

TEST_F(Overlay, WhiteFlashRunsItsCallbackWhenFullyWhiteAndFadesOutAfterItsHold) {
  auto* flash = driver.FindNode(Path("WhiteMask"))->GetComponent<engine::Sprite>();
  // No real alpha is negative, so this value shows when the callback has not run.
  float alphaAtCallback = -1;
  int calls = 0;
  common->ShowWhiteMask([&] {
    ++calls;
    alphaAtCallback = flash->Alpha();
  });
  // 30 frames are 0.5 s: the fade-in is over and the callback has run, but the mask still holds.
  driver.Step(30);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(alphaAtCallback, 1.0f);
  EXPECT_TRUE(Shown("WhiteMask"));
  EXPECT_FLOAT_EQ(flash->Alpha(), 1.0f);  // still inside the 0.6 s hold
  driver.Step(60);
  EXPECT_FALSE(Shown("WhiteMask"));
  EXPECT_EQ(calls, 1);
}

TEST_F(Overlay, FadingMaskRunsItsCallbackOnceWhenCoveredThenHides) {
  int calls = 0;
  common->ShowFadingMask(0.25f, [&] { ++calls; });
  // 10 frames are about 0.17 s, short of the 0.25 s fade; 20 frames are about 0.33 s, past it. The
  // callback must fall between the two checks.
  driver.Step(10);
  EXPECT_EQ(calls, 0);
  driver.Step(10);
  EXPECT_EQ(calls, 1);
  driver.Step(30);
  EXPECT_FALSE(Shown("FadingMask"));
  EXPECT_EQ(calls, 1);
}

TEST_F(Overlay, LoadingScreenUsesTheLanguagePictureAndFadesOut) {
  // Language 3 has a picture of its own; language 0 checks the common one.
  for (int language : {0, 3}) {
    controller->saveData.LanguageSet = language;
    common->ShowLoading(true, "ignored");
    EXPECT_EQ(driver.FindNode(Path("Loading/Loading"))->GetComponent<engine::Sprite>()->SpriteName(),
              language == 3 ? "loading_sp" : "loading");
  }
  EXPECT_TRUE(Shown("Loading"));
  common->FadeOutLoading();
  driver.Step(60);
  EXPECT_FALSE(Shown("Loading"));
}

TEST_F(Overlay, QuestLogFirstTapShowsAllTextSecondEndsItOnce) {
  int finished = 0;
  common->ShowQuestLog("Chapter", "The forge", [&] { ++finished; });
  common->SetQuestLogTypewriter("a long story");
  EXPECT_EQ(driver.LabelPlainText(Path("QuestLog/Text")), "Chapter");
  ASSERT_TRUE(driver.Tap(Path("QuestLog")));
  EXPECT_EQ(common->SkipQuestLogCount, 1);
  EXPECT_TRUE(Shown("QuestLog"));
  ASSERT_TRUE(driver.Tap(Path("QuestLog")));
  EXPECT_FALSE(Shown("QuestLog"));
  // Ten seconds give the skipped typewriter and any delayed ending time to run, so a second call
  // of the callback would show up in the count.
  driver.Step(10 * 60);
  EXPECT_EQ(finished, 1);
}

TEST_F(Overlay, InheritanceScreenshotIsWrittenInTheDataFolderAndAFailureSaysSo) {
  // The process ID keeps test processes running at the same time out of each other's folder, and
  // the removal clears what an earlier run may have left.
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("overlay-shot-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  engine::DataFolder::SetRoot(root.string());
  auto toast = [this] { return driver.LabelPlainText(Path("FloatHint/Toast/Text")); };

  // An empty capture function stands for a platform without screenshots: one error is logged, the
  // toast reports it and no file appears.
  UI_Common::SetScreenCapture({});
  {
    engine::LogCapture log;
    common->CommonHintScreenShot();
    EXPECT_EQ(log.Count(engine::LogKind::Error), 1);
  }
  EXPECT_EQ(toast(), "Screenshot failed");
  EXPECT_FALSE(std::filesystem::exists(root / "Screenshots" / "InheritShot.png"));

  // Three bytes are enough, because the test checks only that the file exists and that the toast
  // names its path.
  UI_Common::SetScreenCapture([] { return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3}); });
  common->CommonHintScreenShot();
  EXPECT_TRUE(std::filesystem::exists(root / "Screenshots" / "InheritShot.png"));
  EXPECT_EQ(toast(), "Save as " + (root / "Screenshots" / "InheritShot.png").string());

  // The capture function and the data root are static and outlive this test, so both are reset
  // before the folder is deleted.
  UI_Common::SetScreenCapture({});
  engine::DataFolder::SetRoot("");
  std::filesystem::remove_all(root);
}

TEST_F(Overlay, TheTemplateLoadsCleanAndEveryPopUpFindsTheChildrenItLooksUp) {
  // The capture spans the template loads, every pop-up call and the frames after them, so a failed
  // child lookup in any of these is caught.
  engine::LogCapture log;
  for (const char* name : {"UI_Common", "UI_Login"}) {
    engine::Node* copy = engine::Templates::Load(std::string("UIPrefab/") + name, controller->_UIRoot);
    ASSERT_NE(copy, nullptr) << name;
    copy->Destroy();
  }
  driver.Step();
  ItemAbility stack;
  stack.Amount = 1;
  common->ShowConfirmWindow("q", {}, {});
  common->ConfirmWindowNo();
  common->ShowCommonHint("h", {});
  common->ShowCommonHintScreenShot();
  common->CommonHintCloseBt();
  common->ShowFloatHint("t");
  common->ShowMiniMsg("m", {0.5f, 0.5f, 0});
  common->ShowLoadingFlower(true);
  common->ShowLoading(true, "");
  common->FadeOutLoading();
  common->ShowGetItemHint({ItemUnit(stack)});
  common->CloseGetItemHint();
  common->ShowWhiteMask({});
  common->ShowFadingMask(0.1f, {});
  common->ShowQuestLog("a", "b", {});
  common->SetQuestLogTypewriter("c");
  // The first skip completes the text and the second ends the log, as the two taps do for a
  // player.
  common->SkipQuestLog();
  common->SkipQuestLog();
  common->ShowGlobalTitle("title", true);
  common->ShowPlayerStatus(true);
  common->ClosePlayerStatus();
  common->ShowPostLog(true);
  common->ShowPostLog(false);
  common->AddPost("line");
  common->ClosePost();
  // Two seconds let the fades and delayed steps run while the log is still being captured.
  driver.Step(120);
  for (const auto& line : log.Lines()) {
    bool overlays = line.text.find("UI_Common") != std::string::npos || line.text.find("UI_Login") != std::string::npos;
    // Only errors that name one of the two overlay templates fail the test; warnings and errors
    // about anything else are passed over.
    if (line.kind == engine::LogKind::Error && overlays) ADD_FAILURE() << line.text;
  }
  EXPECT_EQ(driver.LabelPlainText(Path("CommonUI/GlobalTitle/Text")), "title");
}

}  // namespace
