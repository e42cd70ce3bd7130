// Rewarded ads: loads and shows of every scripted outcome, a frame later each, and the reward-video panel.
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/PanelAds.h"
#include "engine/RewardedAds.h"
#include "engine/ScriptedAds.h"
#include "engine/Sprite.h"
#include "tests/engine/SceneWorld.h"

namespace engine::test {
namespace {

class RewardedAdsTest : public SceneWorld {
 protected:
  void TearDown() override {
    // The backend belongs to static state, so one left in place would carry over into the next
    // test. It goes before the base class tears down its own part.
    RewardedAds::SetBackend(nullptr);
    SceneWorld::TearDown();
  }

  template <class Backend, class... Args>
  Backend* Install(Args&&... args) {
    auto backend = std::make_unique<Backend>(std::forward<Args>(args)...);
    // Ownership moves to RewardedAds on the next line. The returned pointer is a loan that lasts
    // until the backend is replaced or TearDown removes it.
    Backend* raw = backend.get();
    RewardedAds::SetBackend(std::move(backend));
    // Loads are refused until the service has been initialized, so this belongs to every install.
    RewardedAds::Initialize({});
    return raw;
  }

  // Loads an ad for the test unit and steps the frame that delivers the answer.
  AdHandle LoadOne(std::string* error = nullptr) {
    AdHandle loaded;
    bool answered = false;
    // The callback writes to this function's locals by reference, so the answer has to arrive in
    // the single step below and not after the function has returned.
    RewardedAds::Load("test-unit", [&](AdHandle ad, const std::string& text) {
      answered = true;
      loaded = ad;
      if (error) *error = text;
    });
    EXPECT_FALSE(answered) << "a load never answers inside the call";
    driver.Step();
    EXPECT_TRUE(answered);
    return loaded;
  }

  // Gives a callback that notes each reward as one string. std::to_string prints six decimals, so
  // 250 of Gold reads "Gold 250.000000".
  RewardedAds::Earned Record() {
    return [this](const std::string& type, double amount) { earned.push_back(type + " " + std::to_string(amount)); };
  }

  std::vector<std::string> earned;
};

TEST_F(RewardedAdsTest, EachScriptedOutcomeLoadsAndShowsAsScriptedOneFrameLater) {
  struct Case {
    ScriptedAds::Mode mode;
    const char* loadError;  // nullptr: the load fills
    bool earns;
  };
  const Case cases[] = {
      {ScriptedAds::Mode::FillAndEarn, nullptr, true},
      {ScriptedAds::Mode::NoFill, ScriptedAds::kNoFill, false},
      {ScriptedAds::Mode::ClosedWithoutReward, nullptr, false},
      {ScriptedAds::Mode::LoadError, ScriptedAds::kLoadError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    earned.clear();
    // A new backend for each row, so that the play count checked at the end belongs to this row
    // alone.
    auto* ads = Install<ScriptedAds>();
    ads->SetMode(c.mode);
    ads->SetReward({"Gold", 250});
    std::string error;
    const AdHandle ad = LoadOne(&error);
    if (c.loadError) {
      EXPECT_FALSE(ad);
      EXPECT_EQ(error, c.loadError);
      EXPECT_FALSE(RewardedAds::CanShow(ad));
      continue;
    }
    ASSERT_TRUE(ad);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(RewardedAds::CanShow(ad));
    EXPECT_TRUE(RewardedAds::Show(ad, Record()));
    EXPECT_TRUE(earned.empty()) << "never inside the show";
    driver.Step();
    EXPECT_EQ(earned, c.earns ? std::vector<std::string>{"Gold 250.000000"} : std::vector<std::string>{});
    EXPECT_FALSE(RewardedAds::CanShow(ad)) << "an ad shows once";
    LogCapture log;
    // A second show of the same ad is refused before it reaches the backend: the play count below
    // stays at 1, and the extra step brings no second reward.
    EXPECT_FALSE(RewardedAds::Show(ad, Record()));
    RewardedAds::Destroy(ad);
    driver.Step();
    EXPECT_EQ(earned.size(), c.earns ? 1u : 0u);
    EXPECT_EQ(ads->Plays(), 1);
  }
}

TEST_F(RewardedAdsTest, LoadsBeforeTheStartOrWithoutAServiceFailWithTheReason) {
  std::string error;
  // No backend is installed at this point. Even so, the failure arrives a frame later, as LoadOne
  // checks.
  EXPECT_FALSE(LoadOne(&error));
  EXPECT_EQ(error, "no ad service on this platform");
  // Set directly and not through Install, which would also initialize the service.
  RewardedAds::SetBackend(std::make_unique<ScriptedAds>());
  EXPECT_FALSE(LoadOne(&error));
  EXPECT_EQ(error, "the ad service is not initialized");
  bool started = false;
  RewardedAds::Initialize([&started] { started = true; });
  // The start is reported on a later frame too. The step inside LoadOne delivers it, and a load
  // requested before that report still fills in the same step.
  EXPECT_FALSE(started);
  EXPECT_TRUE(LoadOne());
  EXPECT_TRUE(started);
}

// Reports the end of every play twice, as a misbehaving network might.
class TwiceAds : public AdBackend {
 public:
  // Answers inside the call, so the one-frame delay that LoadOne expects has to come from
  // RewardedAds and not from the backend.
  void Load(const std::string&, std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
  void Play(std::function<void(std::optional<AdReward>)> done) override {
    done(AdReward{"Gem", 1});
    done(AdReward{"Gem", 1});
  }
  void Stop() override { ++stops; }
  int stops = 0;
};

TEST_F(RewardedAdsTest, OneShowAtATimeAtMostOneEarnedEventAndADestroyedShowEarnsNothing) {
  auto* ads = Install<TwiceAds>();
  const AdHandle first = LoadOne(), second = LoadOne();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(RewardedAds::Show(first, Record()));
  // The first show still counts as running although this backend reported its end inside Play: the
  // report is held until a later frame.
  EXPECT_FALSE(RewardedAds::CanShow(second));
  LogCapture log;
  EXPECT_FALSE(RewardedAds::Show(second, Record()));
  EXPECT_TRUE(log.Contains(LogKind::Warning, "already showing"));
  // Several frames, so that the second report would have time to turn up as another reward.
  driver.Step(3);
  EXPECT_EQ(earned, (std::vector<std::string>{"Gem 1.000000"}));

  // The refused attempt above did not use up the second ad.
  EXPECT_TRUE(RewardedAds::Show(second, Record()));
  // Destroying the ad before the next frame stops the backend once and drops the reward that was
  // already reported; the total stays at the one from the first ad.
  RewardedAds::Destroy(second);
  EXPECT_EQ(ads->stops, 1);
  driver.Step(3);
  EXPECT_EQ(earned.size(), 1u);
}

TEST_F(RewardedAdsTest, ThePanelEarnsWhenWatchedToTheEndAndNothingWhenClosedEarly) {
  // A button under the panel counts the taps that get through to the game.
  Node* game = Node::Create("Game", UiRoot());
  game->AddComponent<Sprite>()->SetSize({400, 400});
  game->AddComponent<Collider>();
  int gameTaps = 0;
  game->AddComponent<Button>()->onClick.Add([&gameTaps](Node*) { ++gameTaps; });
  Install<PanelAds>(AdReward{"Coins", 3});

  const AdHandle watched = LoadOne();
  ASSERT_TRUE(RewardedAds::Show(watched, Record()));
  driver.Step();
  EXPECT_EQ(driver.LabelText("Reward Video/Countdown"), "Reward in 5 s");
  driver.TapAt(ScreenOf(0, 0));
  EXPECT_EQ(gameTaps, 0) << "the panel takes every tap";
  // Runs to just short of the end at 60 frames a second, for example 5 * 60 - 4 = 296 frames for
  // five seconds. The four steps further down then have to cross it.
  driver.Step(static_cast<int>(PanelAds::kSeconds * 60) - 4);
  EXPECT_TRUE(earned.empty());
  EXPECT_NE(driver.FindNode("Reward Video"), nullptr);
  driver.Step(4);
  EXPECT_EQ(earned, (std::vector<std::string>{"Coins 3.000000"}));
  EXPECT_EQ(driver.FindNode("Reward Video"), nullptr);
  RewardedAds::Destroy(watched);

  const AdHandle closed = LoadOne();
  ASSERT_TRUE(RewardedAds::Show(closed, Record()));
  driver.Step(60);
  EXPECT_EQ(driver.LabelText("Reward Video/Countdown"), "Reward in 4 s");
  EXPECT_TRUE(driver.Tap("Reward Video/Close"));
  // Runs the full length of the ad after closing, so a countdown that went on unseen would pay out
  // here.
  driver.Step(static_cast<int>(PanelAds::kSeconds * 60));
  EXPECT_EQ(earned.size(), 1u);
  EXPECT_EQ(driver.FindNode("Reward Video"), nullptr);
  // With the panel gone, the button works again. A count of exactly 1 also shows that no earlier
  // tap was held back and delivered late.
  EXPECT_TRUE(driver.Tap("UI Root/Game"));
  EXPECT_EQ(gameTaps, 1);
}

}  // namespace
}  // namespace engine::test
