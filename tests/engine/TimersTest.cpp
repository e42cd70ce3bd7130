// Timed callbacks: run once on the right frame, cancel by handle or host, and change the list while running.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/Timers.h"

namespace {

using engine::Timers;

// Checks when timed callbacks run and what keeps them from running. Frame does what these tests
// need of a frame: it first advances the time and then lets the timers run, since they are
// compared with the time just set. Time and the timer list are shared state, so the time is reset
// before each test and leftover timers are dropped after it.
class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Time::Reset(); }
  void TearDown() override { Timers::Clear(); }
  static void Frame(float delta) {
    engine::Time::BeginFrame(delta);
    Timers::Step();
  }
};

TEST_F(TimersTest, ATimerRunsOnceOnTheFrameItsTimeHasPassed) {
  std::vector<int64_t> fired;
  Timers::After(1.0f, [&] { fired.push_back(engine::Time::FrameCount()); });
  // The minus sign tells the two timers apart in one list: this one gives -1 in the first frame,
  // the other gives 4 after 4 x 0.25 s.
  Timers::After(0.0f, [&] { fired.push_back(-engine::Time::FrameCount()); });
  for (int i = 0; i < 8; ++i) Frame(0.25f);
  EXPECT_EQ(fired, (std::vector<int64_t>{-1, 4}));

  // Added after the frame began, a timer does not count that frame's time.
  fired.clear();
  // Frame 9 takes the time from 2.0 to 2.5 s. The timer added now is due at 3.0 s, so it stays
  // quiet in this frame's Step and runs in frame 10.
  engine::Time::BeginFrame(0.5f);
  Timers::After(0.5f, [&] { fired.push_back(engine::Time::FrameCount()); });
  Timers::Step();
  Frame(0.5f);
  EXPECT_EQ(fired, (std::vector<int64_t>{10}));
}

TEST_F(TimersTest, CancelledTimersNeverRun) {
  // Only its address matters, as the key by which CancelHost finds the timer.
  int host = 0;
  std::vector<std::string> fired;
  const engine::TimerHandle byHandle = Timers::After(0.5f, [&] { fired.push_back("handle"); });
  Timers::After(0.5f, [&] { fired.push_back("host"); }, &host);
  Timers::After(0.5f, [&] { fired.push_back("kept"); });
  const engine::TimerHandle early = Timers::After(0.1f, [&] { fired.push_back("early"); });
  Timers::Cancel(byHandle);
  Timers::CancelHost(&host);
  Frame(0.2f);
  Timers::Cancel(early);  // already run: harmless
  for (int i = 0; i < 5; ++i) Frame(0.2f);
  EXPECT_EQ(fired, (std::vector<std::string>{"early", "kept"}));
}

TEST_F(TimersTest, ATimerOfAHostKnownByAWeakHandleNeverRunsOnceTheHostIsGone) {
  auto host = std::make_shared<int>(0);
  std::vector<std::string> fired;
  Timers::After(0.1f, [&] { fired.push_back("gone"); }, engine::HostHandle(host));
  auto kept = std::make_shared<int>(0);
  Timers::After(0.1f, [&] { fired.push_back("kept"); }, engine::HostHandle(kept));
  // Drops the last owner; the timer must notice this by itself, as nothing cancels it.
  host.reset();
  Frame(0.2f);
  EXPECT_EQ(fired, (std::vector<std::string>{"kept"}));
}

TEST_F(TimersTest, ACallbackMayCancelADueTimerAndAddOneForALaterFrame) {
  std::vector<std::string> fired;
  // Declared ahead and captured by reference, because the first callback needs a handle that is
  // assigned only later.
  engine::TimerHandle second;
  Timers::After(0.1f, [&] {
    fired.push_back("first");
    // Both timers are due in the same step, so the cancel has to work on one that is already
    // waiting its turn.
    Timers::Cancel(second);
    // Due at once, yet it waits for the next frame; otherwise a callback that adds itself again
    // could keep one step running for ever.
    Timers::After(0.0f, [&] { fired.push_back("added"); });
  });
  second = Timers::After(0.1f, [&] { fired.push_back("second"); });
  Frame(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
  Frame(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "added"}));
  // A further frame shows that nothing runs a second time.
  Frame(0.1f);
  EXPECT_EQ(fired.size(), 2u);
}

}  // namespace
