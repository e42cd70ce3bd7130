// The HTTP client against the scripted back end: form encoding, scripted replies, refused addresses, waits.
#include "engine/FakeHttp.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::FakeHttp;
using engine::Http;
using engine::HttpMethod;
using engine::HttpRequest;

// Sends requests through the static Http client into a FakeHttp that records each call and answers
// from scripted replies, so no network is needed. The fixture's tests script replies first, then
// make requests, then call Http::Step to move them on, and read the outcome from the request
// object they got back. Backend and time limits are static state that outlasts a test, so TearDown
// puts them back. The last test adds the frame loop, where a routine waits on its requests between
// steps.
class HttpWithFake : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<FakeHttp>();
    // The pointer is taken before the move, which leaves the local empty and hands ownership to
    // Http. It must not be used once the backend has been replaced.
    fake = backend.get();
    Http::SetBackend(std::move(backend));
  }
  void TearDown() override {
    Http::SetBackend(nullptr);
    Http::SetTimeoutSeconds(30.0f);
    Http::SetConnectTimeoutSeconds(10.0f);
  }
  FakeHttp* fake = nullptr;
};

TEST_F(HttpWithFake, PostFormSendsTheFieldsInOrderAsAnEncodedForm) {
  fake->Reply("http://game.test/post.php", 200, "ok");
  auto request = Http::PostForm("http://game.test/post.php",
                                {{"uid", "42"}, {"name", "Ren Ä"}, {"data", "{\"a\":1}&x=2"}, {"empty", ""}});

  // The call is recorded when the request is made, without a Step. ASSERT stops the test here,
  // since indexing an empty list below would be undefined.
  ASSERT_EQ(fake->Calls().size(), 1u);
  const engine::FakeHttpCall& call = fake->Calls()[0];
  EXPECT_EQ(call.method, HttpMethod::Post);
  EXPECT_EQ(call.url, "http://game.test/post.php");
  ASSERT_EQ(call.fields.size(), 4u);
  EXPECT_EQ(call.fields[0].first, "uid");
  EXPECT_EQ(call.fields[3].first, "empty");
  // Ä is the two UTF-8 bytes C3 84, and a space becomes a plus. The & and = inside a value become
  // %26 and %3D, so they cannot be read as separators, and an empty value still sends its name.
  EXPECT_EQ(call.body, "uid=42&name=Ren+%C3%84&data=%7B%22a%22%3A1%7D%26x%3D2&empty=");

  auto get = Http::Get("http://game.test/info.xml?p=7");
  ASSERT_EQ(fake->Calls().size(), 2u);
  EXPECT_EQ(fake->Calls()[1].method, HttpMethod::Get);
  EXPECT_EQ(fake->Calls()[1].body, "");
}

// Encoding works on bytes, not characters: é gives two %XX groups and the emoji four, with
// upper-case hex digits. Space is the one byte that turns into a plus, so a real plus has to
// become %2B.
TEST(HttpForm, EncodesEveryByteOutsideTheUnreservedSet) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  const Case cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a+b"},
      {"+&=%", "%2B%26%3D%25"},
      {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
      {"line\nbreak\t", "line%0Abreak%09"},
      {"é", "%C3%A9"},
      {"勇者", "%E5%8B%87%E8%80%85"},
      {"😀", "%F0%9F%98%80"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpRequest::EncodeFormComponent(c.text), c.encoded) << c.text;
  }
  // The length is passed explicitly because a string built from the bare literal would end at the
  // zero byte, after "a".
  EXPECT_EQ(HttpRequest::EncodeFormComponent(std::string("a\0b", 3)), "a%00b");
}

TEST_F(HttpWithFake, RepliesArriveAfterTheScriptedNumberOfSteps) {
  fake->Reply("http://game.test/a", 200, "slow", 2);
  auto request = Http::Get("http://game.test/a");
  EXPECT_FALSE(request->Done());
  Http::Step();
  Http::Step();
  EXPECT_FALSE(request->Done());
  EXPECT_EQ(request->Progress(), 0.0f);
  // A delay of 2 means two steps that leave the request waiting and a third that finishes it.
  // Replies scripted without a delay finish on the first step.
  Http::Step();
  ASSERT_TRUE(request->Done());
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Status(), 200);
  EXPECT_EQ(request->Text(), "slow");
  EXPECT_EQ(request->Bytes().size(), 4u);
  EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(HttpWithFake, ExactRepliesWinOverPrefixesAndTheLongestPrefixWins) {
  fake->ReplyPrefix("http://game.test/", 200, "root");
  fake->ReplyPrefix("http://game.test/Texture/", 200, "texture");
  fake->Reply("http://game.test/Texture/a.png", 200, "exact");
  // This address matches all three scripts, b.png matches both prefixes, and update_info.xml only
  // the short one.
  auto exact = Http::Get("http://game.test/Texture/a.png");
  auto longer = Http::Get("http://game.test/Texture/b.png");
  auto shorter = Http::Get("http://game.test/update_info.xml?p=1");
  Http::Step();
  EXPECT_EQ(exact->Text(), "exact");
  EXPECT_EQ(longer->Text(), "texture");
  EXPECT_EQ(shorter->Text(), "root");
}

TEST_F(HttpWithFake, ErrorStatusesAndUnscriptedAddressesFail) {
  fake->Reply("http://game.test/missing", 404, "not here");
  fake->Reply("http://game.test/broken", 503, "");
  auto missing = Http::Get("http://game.test/missing");
  auto broken = Http::PostForm("http://game.test/broken", {{"uid", "1"}});
  auto refused = Http::Get("http://nobody.test/");
  Http::Step();

  ASSERT_TRUE(missing->Done());
  // An error status sets Error but keeps the body, so a caller can still read what the server
  // sent.
  EXPECT_EQ(missing->Error(), "HTTP 404");
  EXPECT_EQ(missing->Status(), 404);
  EXPECT_EQ(missing->Text(), "not here");
  EXPECT_EQ(broken->Error(), "HTTP 503");
  ASSERT_TRUE(refused->Done());
  EXPECT_EQ(refused->Error(), FakeHttp::kRefused);
  // No server answered, so there is no HTTP status. Progress still reaches 1, so a progress
  // display ends on failure too.
  EXPECT_EQ(refused->Status(), 0);
  EXPECT_EQ(refused->Progress(), 1.0f);
}

TEST_F(HttpWithFake, OnlyHttpAndHttpsAddressesAreRequested) {
  engine::LogCapture log;
  // "httpx" begins with "http", so a check of the first letters alone would let it through.
  for (const char* url : {"file:///etc/passwd", "ftp://game.test/a", "", "game.test/a", "httpx://a"}) {
    auto request = Http::Get(url);
    // A refused address is finished on return, with no Step, and logs one error: five addresses,
    // five errors.
    EXPECT_TRUE(request->Done()) << url;
    EXPECT_FALSE(request->Error().empty()) << url;
  }
  EXPECT_TRUE(fake->Calls().empty());
  EXPECT_EQ(log.Count(engine::LogKind::Error), 5);

  // The scheme is matched without regard to case. Both returned requests are dropped at once, yet
  // their calls stay recorded.
  Http::Get("HTTPS://game.test/a");
  Http::PostForm("http://game.test/b", {});
  EXPECT_EQ(fake->Calls().size(), 2u);
}

TEST_F(HttpWithFake, ReplacingTheBackendEndsRequestsStillWaiting) {
  // The long delay, with no Step called, leaves the change of backend as the only thing that can
  // end the request.
  fake->Reply("http://game.test/a", 200, "late", 100);
  auto request = Http::Get("http://game.test/a");
  Http::SetBackend(std::make_unique<FakeHttp>());
  EXPECT_TRUE(request->Done());
  EXPECT_FALSE(request->Error().empty());
}

TEST_F(HttpWithFake, TimeLimitsApplyToLaterRequestsAndBadValuesAreRefused) {
  engine::LogCapture log;
  Http::SetTimeoutSeconds(2.5f);
  Http::SetConnectTimeoutSeconds(1.0f);
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Http::SetTimeoutSeconds(bad);
    Http::SetConnectTimeoutSeconds(bad);
  }
  // Four bad values go to two setters, which makes eight errors. The earlier 2.5 and 1.0 stay in
  // force.
  EXPECT_EQ(log.Count(engine::LogKind::Error), 8);
  auto request = Http::Get("http://game.test/a");
  EXPECT_EQ(request->TimeoutSeconds(), 2.5f);
  EXPECT_EQ(request->ConnectTimeoutSeconds(), 1.0f);
}

engine::Routine FetchTwice(std::vector<std::string>& seen) {
  auto first = Http::Get("http://game.test/a");
  // The routine holds seen by reference across each wait, so the caller's vector must outlive it.
  co_await engine::Wait(first);
  seen.push_back(first->Text());
  auto second = Http::PostForm("http://game.test/b", {{"uid", "1"}});
  co_await engine::Wait(second);
  seen.push_back(second->Error());
  // Waiting on null does not block the routine for good: it still reaches "end".
  co_await engine::Wait(nullptr);
  seen.push_back("end");
}

TEST_F(HttpWithFake, RoutineContinuesOnceItsRequestIsDone) {
  engine::Time::Reset();
  engine::Routines::Clear();
  fake->Reply("http://game.test/a", 200, "first", 1);
  std::vector<std::string> seen;
  int host = 0;
  engine::Routines::Start(FetchTwice(seen), &host);
  // The frame loop's order: the client moves requests on, then routines run.
  for (int frame = 0; frame < 6 && engine::Routines::Count() > 0; ++frame) {
    engine::Time::BeginFrame(0.02f);
    Http::Step();
    engine::Routines::Step();
    if (frame == 0) {
      // With a delay of 1 the first request is still waiting after one Http::Step, so nothing may
      // have been recorded yet.
      EXPECT_TRUE(seen.empty());
    }
  }
  // Address b has no script, so the second entry is its error text: a wait ends on failure as well
  // as on success.
  EXPECT_EQ(seen, (std::vector<std::string>{"first", FakeHttp::kRefused, "end"}));
  EXPECT_EQ(engine::Routines::Count(), 0u);
  EXPECT_EQ(fake->Calls().size(), 2u);
  engine::Routines::Clear();
  engine::Time::Reset();
}

}  // namespace
