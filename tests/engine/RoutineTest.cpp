// Routines stepped once a frame: order, frame-time waits, hosts, self-stops and nested routines.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace {

using engine::Routine;
using engine::Routines;

// The clock and the list of routines are static, so each test resets the one and clears the other.
class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Time::Reset(); }
  void TearDown() override { Routines::Clear(); }
  static void Frame(float delta = 0.1f) {
    // The clock moves before the routines are stepped, so a wait sees the time of the frame it is
    // checked in.
    engine::Time::BeginFrame(delta);
    Routines::Step();
  }
};

// Counts its own destruction, to see that a routine's frame was destroyed.
struct DestroyCounter {
  int* count;
  ~DestroyCounter() { ++*count; }
};

// The name is taken by value because the coroutine outlives the call that made it, and a reference
// to a temporary would dangle after the first wait. The log is a reference and must outlive the
// routine.
Routine Steps(std::vector<std::string>& log, std::string name, int frames) {
  for (int i = 0; i < frames; ++i) {
    log.push_back(name + std::to_string(i));
    co_await engine::NextFrame();
  }
  log.push_back(name + " end");
}

TEST_F(RoutineTest, RunsToTheFirstWaitAtStartThenOnceAFrameInStartOrder) {
  std::vector<std::string> log;
  int host = 0;
  Routines::Start(Steps(log, "a", 2), &host);
  Routines::Start(Steps(log, "b", 1), &host);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
  EXPECT_EQ(Routines::Count(), 2u);

  Frame();
  // Routine "b" has one wait and ends on this frame; "a" has two and logs its second step. The
  // order is that of the starts.
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b end"}));
  EXPECT_EQ(Routines::Count(), 1u);

  // Started between the frame's start and its step, a routine waits for the next frame's step.
  engine::Time::BeginFrame(0.1f);
  Routines::Start(Steps(log, "c", 1), &host);
  Routines::Step();
  // "c0" comes from the start itself and "a end" from the step; had "c" been stepped as well, "c
  // end" would be here.
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b end", "c0", "a end"}));
  Frame();
  EXPECT_EQ(log.back(), "c end");
  EXPECT_EQ(Routines::Count(), 0u);
}

Routine WaitSeconds(float seconds, int64_t& resumedAt) {
  co_await engine::Seconds(seconds);
  resumedAt = engine::Time::FrameCount();
}

TEST_F(RoutineTest, SecondsCountFrameTimeFromTheNextFrame) {
  struct Case {
    float delta, seconds;
    int64_t frame;
  };
  // The frame is the first whose summed time reaches the wait: at 0.3 a frame, three give 0.9 and
  // the fourth 1.2. A wait of zero still costs one frame, and with a delta of zero the wait never
  // ends, shown by -1.
  const Case cases[] = {{0.25f, 1.0f, 4}, {0.3f, 1.0f, 4}, {1.0f / 60.0f, 1.0f, 60}, {0.5f, 0.0f, 1}, {0.0f, 0.5f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta << " " << c.seconds);
    // Restarts the frame count, so that resumedAt can be compared with the table.
    engine::Time::Reset();
    int64_t resumedAt = -1;
    Routines::Start(WaitSeconds(c.seconds, resumedAt), nullptr);
    // The cap ends the loop in the row where time stands still.
    for (int i = 0; i < 100 && resumedAt < 0; ++i) Frame(c.delta);
    EXPECT_EQ(resumedAt, c.frame);
    // A routine that is still waiting holds a reference to resumedAt, so it has to go before that
    // variable leaves scope.
    Routines::Clear();
  }
}

Routine WaitFlag(const bool& flag, int& stage) {
  co_await engine::WaitUntil([&flag] { return flag; });
  stage = 1;
  co_await engine::WaitUntil([] { return true; });  // already true: no frame is lost
  stage = 2;
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameThePredicateHolds) {
  bool flag = false;
  int stage = 0;
  Routines::Start(WaitFlag(flag, stage), nullptr);
  Frame();
  Frame();
  EXPECT_EQ(stage, 0);
  flag = true;
  Frame();
  // Both waits pass within one frame: the second predicate is already true, so stage goes from 0
  // to 2.
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(Routines::Count(), 0u);
}

// The counter lives in the coroutine's frame, so it fires both when the routine finishes and when
// it is destroyed while waiting. `resumed` tells the two apart.
Routine Guarded(int& destroyed, bool& resumed) {
  DestroyCounter counter{&destroyed};
  co_await engine::NextFrame();
  resumed = true;
}

TEST_F(RoutineTest, StopHostDestroysItsSuspendedRoutinesAndLeavesOthers) {
  int hostA = 0, hostB = 0;
  int destroyedA = 0, destroyedB = 0;
  bool resumedA = false, resumedB = false;
  Routines::Start(Guarded(destroyedA, resumedA), &hostA);
  Routines::Start(Guarded(destroyedB, resumedB), &hostB);
  Routines::StopHost(&hostA);
  // The routine is destroyed inside StopHost itself, without waiting for a step.
  EXPECT_EQ(destroyedA, 1);
  EXPECT_EQ(Routines::Count(), 1u);
  Frame();
  EXPECT_FALSE(resumedA);
  EXPECT_TRUE(resumedB);
  EXPECT_EQ(destroyedA, 1);
  EXPECT_EQ(destroyedB, 1);
}

TEST_F(RoutineTest, AHostKnownByAWeakHandleEndsItsRoutinesOnceItIsGone) {
  auto host = std::make_shared<int>(0);
  int destroyed = 0;
  bool resumed = false;
  Routines::Start(Guarded(destroyed, resumed), engine::HostHandle(host));
  // The handle does not keep the host alive: this ends it, and the next step drops the routine
  // instead of resuming it.
  host.reset();
  Frame();
  EXPECT_FALSE(resumed);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Routines::Count(), 0u);

  engine::LogCapture capture;
  // A host that is already gone is refused at the start, with an empty handle and a logged error.
  EXPECT_EQ(Routines::Start(Guarded(destroyed, resumed), engine::HostHandle(host)), engine::RoutineHandle{});
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(capture.Contains(engine::LogKind::Error, "host is destroyed"));
}

// `self` is a reference because the body begins inside Start, before the caller has the handle to
// store. It is read after the first wait, when the assignment has been made.
Routine StopsItself(engine::RoutineHandle& self, int& destroyed, int& reached) {
  DestroyCounter counter{&destroyed};
  co_await engine::NextFrame();
  Routines::Stop(self);
  reached = 1;  // a self-stop takes effect at the next suspension
  co_await engine::NextFrame();
  reached = 2;
}

// Takes the victim by reference for a like reason: the victim is started after this routine, and
// its handle is filled in before the first frame.
Routine Spawner(std::vector<std::string>& log, engine::RoutineHandle& victim, int& host) {
  co_await engine::NextFrame();
  Routines::Stop(victim);
  Routines::Start(Steps(log, "child", 1), &host);
  log.push_back("spawned");
}

TEST_F(RoutineTest, ARunningRoutineStopsItselfOrOthersAndStartsNewOnes) {
  int host = 0, destroyed = 0, reached = 0;
  engine::RoutineHandle self;
  self = Routines::Start(StopsItself(self, destroyed, reached), &host);
  Frame();
  // The body ran on past its own Stop as far as the next wait and was destroyed there, so 2 is not
  // reached.
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Routines::Count(), 0u);

  std::vector<std::string> log;
  int victimDestroyed = 0;
  bool victimResumed = false;
  engine::RoutineHandle victim;
  Routines::Start(Spawner(log, victim, host), &host);
  victim = Routines::Start(Guarded(victimDestroyed, victimResumed), &host);  // stepped after the spawner
  Frame();
  EXPECT_EQ(victimDestroyed, 1);
  EXPECT_FALSE(victimResumed);
  // "child0" precedes "spawned" because Start runs a new routine to its first wait before it
  // returns.
  EXPECT_EQ(log, (std::vector<std::string>{"child0", "spawned"}));  // the new one ran once, not twice
  Frame();
  EXPECT_EQ(log.back(), "child end");
}

// Waits two frames and then finishes or throws. It shares its counter with Outer, so a full
// clean-up of the pair counts 2.
Routine Inner(std::vector<std::string>& log, int& destroyed, bool fail) {
  DestroyCounter counter{&destroyed};
  log.push_back("inner");
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (fail) throw std::runtime_error("inner failed");
  log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log, int& destroyed, bool fail) {
  DestroyCounter counter{&destroyed};
  // The exception of a failing inner routine surfaces at this await and skips the line below.
  co_await Inner(log, destroyed, fail);
  log.push_back("outer end");
}

TEST_F(RoutineTest, ANestedRoutineRunsInsideItsParentAndEndsWithIt) {
  std::vector<std::string> log;
  int destroyed = 0;
  Routines::Start(Outer(log, destroyed, false), nullptr);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
  Frame();
  // The parent goes on in the same frame in which the inner routine ends; handing back costs no
  // extra frame.
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner end", "outer end"}));
  EXPECT_EQ(destroyed, 2);

  int host = 0;
  destroyed = 0;
  Routines::Start(Outer(log, destroyed, false), &host);
  Frame();
  // Stops the pair in the middle of the inner wait. The host was given for the outer routine, yet
  // both frames are destroyed.
  Routines::StopHost(&host);
  EXPECT_EQ(destroyed, 2);

  engine::LogCapture capture;
  log.clear();
  destroyed = 0;
  Routines::Start(Outer(log, destroyed, true), nullptr);
  Frame();
  Frame();
  // Neither end was logged: nothing in Outer catches the exception, and stepping logs it instead
  // of letting it escape to the caller. Both frames are still destroyed and the routine leaves the
  // list.
  EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
  EXPECT_TRUE(capture.Contains(engine::LogKind::Exception, "inner failed"));
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(Routines::Count(), 0u);
}

}  // namespace
