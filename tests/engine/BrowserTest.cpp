// Opening web addresses: only http and https, handed to the opener as one argument without a shell.
#include "engine/Browser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace {

using engine::Browser;
namespace fs = std::filesystem;

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The opener holds a pointer to this fixture, and Browser keeps it in static state. TearDown
    // must therefore replace it before the fixture is destroyed.
    Browser::SetOpener([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    Browser::SetOpener({});
    Browser::SetOpenerProgram("xdg-open");
  }
  std::vector<std::string> opened;
};

TEST_F(BrowserTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The refused rows cover a missing host, other schemes, no scheme at all, and a space or line
  // break inside an otherwise good address.
  const Case cases[] = {
      {"https://example.com/fan-page", true},
      {"HTTP://Example.com/a?b=1&c=2#top", true},
      {"http://10.0.0.2:8083/", true},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nforged line", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    // A new capture for each row keeps the count to that row: one warning for a refusal, none for
    // an address that opens.
    engine::LogCapture log;
    EXPECT_EQ(Browser::Open(c.url), c.opens);
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    EXPECT_EQ(log.Count(engine::LogKind::Warning), c.opens ? 0 : 1);
  }
}

TEST_F(BrowserTest, TheOpenerGetsTheAddressAsItsOneArgumentWithNoShellReadingIt) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/forge-browser-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string script = dir + "/opener", out = dir + "/args";
  // The script writes the argument count and the first argument to a ".part" file and then renames
  // it. The rename makes the finished file appear at once, so the loop below cannot read half of
  // it.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << out << ".part && mv " << out << ".part " << out
                        << "\n";
  fs::permissions(script, fs::perms::owner_all);
  // With the recording function removed, Open goes on to start the program set on the next line.
  Browser::SetOpener({});
  Browser::SetOpenerProgram(script);

  // Spaces would be refused, so ${IFS} takes their place; a shell would expand it to a separator
  // and run the touch. The text must arrive with each of these characters unexpanded.
  const std::string url = "https://example.com/?q=$(touch${IFS}" + dir + "/pwned)&x=`id`;rm${IFS}-rf${IFS}" + dir + "|echo";
  ASSERT_TRUE(Browser::Open(url));
  // The script runs as its own process and may finish after Open returns, so the test polls for up
  // to 500 × 10 ms, or five seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir + "/pwned"));

  engine::LogCapture log;
  Browser::SetOpenerProgram(dir + "/missing");
  EXPECT_FALSE(Browser::Open("https://example.com/"));
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "cannot start"));
  fs::remove_all(dir);
}

}  // namespace
