// The libcurl client against a real server on 127.0.0.1 that each test starts on a free port.
#include "engine/CurlHttp.h"
#include "engine/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Http;
using engine::HttpRequest;
using Clock = std::chrono::steady_clock;

// Unit in which Answer sends a body; chunkDelayMs is applied once per unit.
constexpr size_t kChunk = 64 * 1024;
// With kChunk this makes the large body 16 × 64 KiB, exactly 1 MiB.
constexpr size_t kChunks = 16;

struct Received {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// The defaults describe a plain 200 reply sent at once; an empty location means that no Location
// header is written.
struct Reply {
  int status = 200;
  std::string body;
  std::string location;
  int chunkDelayMs = 0;  // pause before each kChunk of the body, to spread it over several frames
};

Reply Page(std::string body, int status = 200) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

Reply Redirect(std::string location) {
  Reply reply;
  reply.status = 302;
  reply.location = std::move(location);
  return reply;
}

// A minimal HTTP/1.1 server on its own thread: one connection at a time, closed after each reply.
class LoopbackServer {
 public:
  using Route = std::function<Reply(const Received&)>;

  // The socket is already listening when the thread starts, so a client may connect as soon as the
  // constructor returns, even before the first accept.
  explicit LoopbackServer(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port is 0 and bind picks a free one. getsockname then writes the
    // chosen port back into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      // A failed setup leaves port_ at 0 and starts no thread. The fixture checks the port, and
      // the destructor copes with both.
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~LoopbackServer() {
    // The order matters: the flag ends the loop, the join waits for a reply still in progress, and
    // only then is the socket closed. Closing it earlier could leave the thread polling a
    // descriptor number already given to something else.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
  }

  int Port() const { return port_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd waiting{listenFd_, POLLIN, 0};
      // The 20 ms timeout bounds how long an idle server takes to notice stop_; a plain accept
      // would block and the join would never return.
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int fd = ::accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      // A client that connects and then says nothing makes recv fail after two seconds, so Read
      // gives up and the server can go on.
      timeval limit{2, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
      Received received;
      if (Read(fd, received)) Answer(fd, received);
      ::close(fd);
    }
  }

  // Collects data up to the blank line, splits the request line and headers, then reads as much
  // body as Content-Length asks for. Returns false when the client closes or stalls before the
  // request is complete.
  static bool Read(int fd, Received& out) {
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    // Searches the whole buffer after each recv, because the four-byte terminator may arrive split
    // across two of them.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
      if (got <= 0) return false;
      data.append(buffer, static_cast<size_t>(got));
    }
    const size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    const size_t space = line.find(' ');
    out.method = line.substr(0, space);
    // For "GET /bytes HTTP/1.1" the spaces are at 3 and 10, so the path starts at 4 and is 10 - 3
    // - 1 = 6 characters long.
    out.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    // headerEnd is where the last header's own line break begins. After that header, at becomes
    // headerEnd + 2 and the loop ends before the blank line.
    for (size_t at = lineEnd + 2; at < headerEnd;) {
      const size_t next = data.find("\r\n", at);
      const std::string header = data.substr(at, next - at);
      const size_t colon = header.find(':');
      std::string name = header.substr(0, colon);
      // Header names are case-insensitive, so they are stored in lower case and looked up that
      // way. The parameter is unsigned char because tolower is undefined for negative values.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      out.headers[name] = header.substr(header.find_first_not_of(' ', colon + 1));
      at = next + 2;
    }
    // The recv that brought the end of the headers may also have brought the start of the body, so
    // those bytes are kept and only the rest is read.
    out.body = data.substr(headerEnd + 4);
    const size_t length = out.headers.count("content-length") ? std::stoul(out.headers["content-length"]) : 0;
    while (out.body.size() < length) {
      const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
      if (got <= 0) return false;
      out.body.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  void Answer(int fd, const Received& received) {
    auto route = routes_.find(received.path);
    // The path must match a route exactly; anything else gets the 404 page that the missing-page
    // test relies on.
    const Reply reply = route != routes_.end() ? route->second(received) : Page("no such page", 404);
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                       std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    head += "\r\n";
    // A failed send means that the client has gone, for example after its time limit, so the rest
    // of the reply is dropped.
    if (!Send(fd, head.data(), head.size())) return;
    // The last piece may be shorter: a 256-byte body goes out as one piece of 256.
    for (size_t at = 0; at < reply.body.size(); at += kChunk) {
      if (reply.chunkDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.chunkDelayMs));
      if (!Send(fd, reply.body.data() + at, std::min(kChunk, reply.body.size() - at))) return;
    }
  }

  static bool Send(int fd, const char* data, size_t size) {
    while (size > 0) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
      // would end the whole test program. send may also take only part of the data, hence the
      // loop.
      const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<size_t>(sent);
    }
    return true;
  }

  std::map<std::string, Route> routes_;
  int listenFd_ = -1;
  int port_ = 0;
  // Set by the test's thread and read by the server's, so it has to be atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Each byte value once, zero included, so a client that cut the body at a zero or converted its
// text would be caught.
std::string BinaryBody() {
  std::string body;
  for (int i = 0; i < 256; ++i) body += static_cast<char>(i);
  return body;
}

// Each unit has its own letter, 'a' to 'p', so the last byte tells whether the final unit arrived.
std::string LargeBody() {
  std::string body;
  for (size_t i = 0; i < kChunks; ++i) body.append(kChunk, static_cast<char>('a' + i));
  return body;
}

class CurlHttpLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(server.Port(), 0);
    Http::SetBackend(std::make_unique<engine::CurlHttp>());
  }

  void TearDown() override {
    // Lets a waiting "/slow" route return now. Otherwise the server's destructor, which runs after
    // TearDown, could sit in its join for up to three seconds.
    release = true;
    Http::SetBackend(nullptr);
    // The limit is static state, so the short one set by the time-limit test would otherwise carry
    // over to later tests.
    Http::SetTimeoutSeconds(30.0f);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
  }

  // Steps the client as the frame loop would until the request is done, for at most five seconds.
  static bool RunUntilDone(const std::shared_ptr<HttpRequest>& request, std::vector<float>* progress = nullptr) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!request->Done() && Clock::now() < end) {
      Http::Step();
      // Sampled after each step, so the list shows what a progress bar would have seen frame by
      // frame.
      if (progress != nullptr) progress->push_back(request->Progress());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request->Done();
  }

  // Declared before the server because the "/slow" route reads it from the server's thread.
  // Members are destroyed in reverse order, so that thread is joined while the flag still exists.
  std::atomic<bool> release{false};
  LoopbackServer server{{
      {"/bytes", [](const Received&) { return Page(BinaryBody()); }},
      {"/echo",
       [](const Received& r) {
         // Sends back the method, content type and body on separate lines, so a test can check
         // what reached the server by comparing one text.
         auto type = r.headers.find("content-type");
         return Page(r.method + "\n" + (type != r.headers.end() ? type->second : "") + "\n" + r.body);
       }},
      {"/slow",
       [this](const Received&) {
         // The wait has its own end, so the server thread finishes even if the flag is never set.
         const auto end = Clock::now() + std::chrono::seconds(3);
         while (!release && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
         return Page("late");
       }},
      {"/large", [](const Received&) {
         Reply reply = Page(LargeBody());
         // 16 pauses of 5 ms spread the body over at least 80 ms, giving the client many steps in
         // which part of it has arrived.
         reply.chunkDelayMs = 5;
         return reply;
       }},
      {"/to-file", [](const Received&) { return Redirect("file:///etc/hostname"); }},
      {"/to-bytes", [](const Received&) { return Redirect("/bytes"); }},
  }};
};

TEST_F(CurlHttpLoopback, GetDeliversTheBodyBytesUnchanged) {
  auto request = Http::Get(Url("/bytes"));
  EXPECT_FALSE(request->Done());
  ASSERT_TRUE(RunUntilDone(request));
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Status(), 200);
  const std::string expected = BinaryBody();
  // The char values are converted to uint8_t one by one, so those above 127 compare by their bit
  // pattern even where char is signed.
  EXPECT_EQ(request->Bytes(), std::vector<uint8_t>(expected.begin(), expected.end()));
  EXPECT_EQ(request->Text(), expected);
  EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(CurlHttpLoopback, PostFormReachesTheServerAsAnOrderedUrlEncodedForm) {
  // The fields must arrive in the order given. A space becomes "+", while "&" becomes %26, as it
  // would otherwise start a new field; the Chinese name is escaped byte by byte from its UTF-8
  // form.
  auto request = Http::PostForm(Url("/echo"), {{"uid", "7"}, {"name", "勇者 & co"}, {"data", "{\"a\":[1,2]}"}});
  ASSERT_TRUE(RunUntilDone(request));
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Text(),
            "POST\n"
            "application/x-www-form-urlencoded\n"
            "uid=7&name=%E5%8B%87%E8%80%85+%26+co&data=%7B%22a%22%3A%5B1%2C2%5D%7D");
}

TEST_F(CurlHttpLoopback, MissingPageIsAnErrorWithItsStatus) {
  auto request = Http::Get(Url("/nothing-here"));
  ASSERT_TRUE(RunUntilDone(request));
  EXPECT_EQ(request->Error(), "HTTP 404");
  EXPECT_EQ(request->Status(), 404);
  // The body of an error reply is still delivered, so a caller can read the server's explanation.
  EXPECT_EQ(request->Text(), "no such page");
}

TEST_F(CurlHttpLoopback, RefusedConnectionIsAnError) {
  // A bound socket that never listens: connecting to its port is refused, and no one can take it.
  const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length), 0);

  auto request = Http::Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
  // The result is kept and checked after the socket is closed, because a failing ASSERT returns at
  // once and would leak the descriptor.
  const bool done = RunUntilDone(request);
  ::close(socketFd);
  ASSERT_TRUE(done);
  EXPECT_FALSE(request->Error().empty());
  // No reply was received, so there is no HTTP status to report and it stays 0.
  EXPECT_EQ(request->Status(), 0);
}

TEST_F(CurlHttpLoopback, SlowReplyEndsAtTheTimeLimit) {
  // Must be set before the request is started here; 0.2 seconds is far below the three seconds
  // that the route may hold its reply.
  Http::SetTimeoutSeconds(0.2f);
  const auto start = Clock::now();
  auto request = Http::Get(Url("/slow"));
  ASSERT_TRUE(RunUntilDone(request));
  // Two seconds leaves room for a slow machine yet stays under the route's three, so a request
  // that ended only because the reply came would fail.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(request->Error().empty());
  EXPECT_EQ(request->Text(), "");
}

TEST_F(CurlHttpLoopback, ProgressRisesThroughALargeBody) {
  std::vector<float> progress;
  auto request = Http::Get(Url("/large"));
  ASSERT_TRUE(RunUntilDone(request, &progress));
  EXPECT_EQ(request->Error(), "");
  ASSERT_EQ(request->Bytes().size(), kChunk * kChunks);
  EXPECT_EQ(request->Bytes().back(), 'a' + kChunks - 1);
  // is_sorted accepts equal neighbours, so steps in which no data arrived are fine; only a fall in
  // progress fails.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // At least one sample must lie strictly between the ends, which a client that jumps from 0 to 1
  // on completion would not give.
  EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
  EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(CurlHttpLoopback, RedirectsAreFollowedOnlyToWebAddresses) {
  auto local = Http::Get(Url("/to-bytes"));
  auto file = Http::Get(Url("/to-file"));
  ASSERT_TRUE(RunUntilDone(local));
  ASSERT_TRUE(RunUntilDone(file));
  EXPECT_EQ(local->Error(), "");
  // 256 bytes is the size of the "/bytes" page, so the client really followed the relative address
  // and did not stop at the empty 302 reply.
  EXPECT_EQ(local->Bytes().size(), 256u);
  EXPECT_FALSE(file->Error().empty());
  // The redirect names a local file, so the request must fail and none of that file's content may
  // show up as the body.
  EXPECT_TRUE(file->Bytes().empty());
}

}  // namespace
