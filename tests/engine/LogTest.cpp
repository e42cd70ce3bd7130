// The log reaches every sink in order, and a sink that logs does not recurse.
#include "engine/Log.h"
#include "engine/Record.h"

#include <gtest/gtest.h>

namespace {

// Sends messages through the static Log and checks what its sinks receive, using LogCapture as a
// recording sink or a callback added by hand. Sinks see only what is logged while they are
// attached, so each test attaches first and logs after. The last test is separate: it checks that
// ENGINE_RECORD makes a struct's fields visitable by name, in order.
TEST(Log, EveryKindReachesTheSinksInOrder) {
  engine::LogCapture capture;
  engine::Log::Error("e");
  engine::Log::Assert("a");
  engine::Log::Warning("w");
  engine::Log::Info("i");
  engine::Log::Exception("x");
  ASSERT_EQ(capture.Lines().size(), 5u);
  EXPECT_EQ(capture.Lines()[0].kind, engine::LogKind::Error);
  EXPECT_EQ(capture.Lines()[4].kind, engine::LogKind::Exception);
  EXPECT_TRUE(capture.Contains(engine::LogKind::Warning, "w"));
  // Kind and text must match on the same line; "w" was logged only as a warning.
  EXPECT_FALSE(capture.Contains(engine::LogKind::Error, "w"));
}

TEST(Log, ASinkThatLogsDoesNotRecurseAndRemovedSinksGetNothing) {
  int calls = 0;
  // The callback holds calls by reference, so it must be removed before the test returns.
  int handle = engine::Log::AddSink([&](engine::LogKind, std::string_view) {
    ++calls;
    engine::Log::Info("from sink");
  });
  engine::Log::Info("one");
  engine::Log::RemoveSink(handle);
  engine::Log::Info("two");
  // Only "one" counts. The message logged inside the sink does not come back to it, and "two" is
  // logged after the removal.
  EXPECT_EQ(calls, 1);
}

// Eight letters with ten fields each make the 80 that the test counts. All are int, so one visitor
// taking const int& fits every field.
struct Wide {
  int a0 = 0, a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7, a8 = 8, a9 = 9;
  int b0 = 0, b1 = 1, b2 = 2, b3 = 3, b4 = 4, b5 = 5, b6 = 6, b7 = 7, b8 = 8, b9 = 9;
  int c0 = 0, c1 = 1, c2 = 2, c3 = 3, c4 = 4, c5 = 5, c6 = 6, c7 = 7, c8 = 8, c9 = 9;
  int d0 = 0, d1 = 1, d2 = 2, d3 = 3, d4 = 4, d5 = 5, d6 = 6, d7 = 7, d8 = 8, d9 = 9;
  int e0 = 0, e1 = 1, e2 = 2, e3 = 3, e4 = 4, e5 = 5, e6 = 6, e7 = 7, e8 = 8, e9 = 9;
  int f0 = 0, f1 = 1, f2 = 2, f3 = 3, f4 = 4, f5 = 5, f6 = 6, f7 = 7, f8 = 8, f9 = 9;
  int g0 = 0, g1 = 1, g2 = 2, g3 = 3, g4 = 4, g5 = 5, g6 = 6, g7 = 7, g8 = 8, g9 = 9;
  int h0 = 0, h1 = 1, h2 = 2, h3 = 3, h4 = 4, h5 = 5, h6 = 6, h7 = 7, h8 = 8, h9 = 9;
  ENGINE_RECORD(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, c0, c1, c2, c3, c4,
                c5, c6, c7, c8, c9, d0, d1, d2, d3, d4, d5, d6, d7, d8, d9, e0, e1, e2, e3, e4, e5, e6, e7, e8, e9,
                f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, g0, g1, g2, g3, g4, g5, g6, g7, g8, g9, h0, h1, h2, h3, h4,
                h5, h6, h7, h8, h9)
};

TEST(Record, ListsEightyFieldsInDeclarationOrder) {
  static_assert(engine::Record<Wide>);
  const Wide w;
  std::string names;
  int count = 0;
  w.VisitFields([&](const char* name, const int&) {
    // Three names are enough to show the order without spelling out all eighty.
    if (count < 3) names += name;
    ++count;
  });
  EXPECT_EQ(count, 80);
  EXPECT_EQ(names, "a0a1a2");
}

}  // namespace
