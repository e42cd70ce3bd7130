// forge-game's command line: every option with good and bad values.
#include "app/Options.h"

#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives Options::Parse from both sides: command lines that must be accepted and fill the fields,
// and ones that must be refused with a reason in the error text. The first test reuses one Options
// object for three parses in a row, so it also shows what a later parse does to earlier results.
// The second walks a table and starts each row with a fresh object.
TEST(Options, GoodCommandLinesSetTheirFields) {
  Options options;
  std::string error;
  // The seed is 2^64 - 1, the largest uint64_t, so reading it through a signed or narrower type
  // would fail the test.
  std::vector<std::string> args = {"--headless", "--frames",     "600",     "--data-dir", "/tmp/d",
                                   "--seed",     "18446744073709551615", "--clock", "2026-01-01T12:00:00",
                                   "--screenshot", "out.png", "--name", "Rook", "--server",
                                   "https://games.example/quillmarch/", "--backup-server", "http://10.0.0.2:8083/"};
  ASSERT_TRUE(Options::Parse(args, options, error)) << error;
  EXPECT_TRUE(options.headless);
  EXPECT_FALSE(options.help);
  EXPECT_EQ(options.frames, 600);
  EXPECT_EQ(options.dataDir, "/tmp/d");
  EXPECT_EQ(options.seed, UINT64_MAX);
  EXPECT_EQ(options.clockTicks, engine::Clock::Ticks({2026, 1, 1, 12, 0, 0}));
  EXPECT_EQ(options.screenshot, "out.png");
  EXPECT_EQ(options.name, "Rook");
  EXPECT_EQ(options.server, "https://games.example/quillmarch/");
  EXPECT_EQ(options.backupServer, "http://10.0.0.2:8083/");

  // The same object still holds headless = true and frames = 600 from the parse above, so these
  // checks prove that Parse resets fields instead of merging into them.
  ASSERT_TRUE(Options::Parse({}, options, error));
  EXPECT_FALSE(options.headless);
  EXPECT_EQ(options.frames, 0);
  EXPECT_FALSE(options.seed.has_value());
  EXPECT_FALSE(options.clockTicks.has_value());

  ASSERT_TRUE(Options::Parse(std::vector<std::string>{"--help"}, options, error));
  EXPECT_TRUE(options.help);
}

TEST(Options, BadCommandLinesAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // Each reason is matched as a substring, so a bare "--frames" only pins which option is blamed.
  // The twenty-digit frame count exceeds even 64 bits, and 30 February is well formed but no real
  // date.
  const Case cases[] = {
      {{"--window"}, "unknown option --window"},
      {{"frames"}, "unknown option frames"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "-5"}, "--frames"},
      {{"--frames", "12x"}, "--frames"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", ""}, "--seed"},
      {{"--clock", "2026-02-30T12:00:00"}, "--clock"},
      {{"--clock", "noon"}, "--clock"},
      {{"--data-dir", ""}, "--data-dir needs a value"},
      {{"--headless", "--screenshot"}, "--screenshot needs a value"},
      {{"--name", ""}, "--name needs a value"},
      {{"--server", "ftp://games.example/"}, "--server needs an http:// or https:// address"},
      {{"--server", "games.example"}, "--server needs an http:// or https:// address"},
      {{"--backup-server", "http://"}, "--backup-server needs an http:// or https:// address"},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    // The first argument labels a failing row, so every row needs at least one.
    EXPECT_FALSE(Options::Parse(c.args, options, error)) << c.args[0];
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
