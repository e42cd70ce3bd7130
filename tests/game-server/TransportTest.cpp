// The server under load and attack: body limits, stalled senders, long connections, bursts, a taken port, the log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "tests/game-server/ServerHarness.h"
#include "tests/game-server/ServerProcess.h"
#include "tools/game-server/TextRules.h"

namespace gameserver::test {
namespace {

using Clock = std::chrono::steady_clock;

// The inherit upload whose form is exactly size bytes long, nearly all of it the save; returns the form and the save.
std::pair<std::string, std::string> UploadOfSize(int32_t uid, size_t size) {
  const auto form = [uid](const std::string& save, const std::string& slack) {
    return EncodeForm({{"uid", std::to_string(uid)},
                       {"password", slack},
                       {"data", save},
                       {"length", std::to_string(TextRules::Utf16Length(save).value_or(0))}});
  };
  std::string save = SaveText(uid);
  save.pop_back();
  save += ",\"Pad\":\"\"}";
  const size_t bare = form(save, "").size();
  // The slack leaves room for the digits the length field gains; the password field (unchecked while the player
  // has none) takes up what is left.
  save.insert(save.size() - 2, size - bare - 16, 'x');
  const std::string body = form(save, std::string(size - form(save, "").size(), 'p'));
  EXPECT_EQ(body.size(), size);
  return {body, save};
}

enum class Transfer { Length, Chunked, UntilClose };

std::string PostRequest(const std::string& path, const char* type, const std::string& body, Transfer transfer) {
  std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type + "\r\n";
  switch (transfer) {
    case Transfer::Length:
      return request + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    case Transfer::UntilClose:
      return request + "Connection: close\r\n\r\n" + body;
    case Transfer::Chunked:
      request += "Transfer-Encoding: chunked\r\n\r\n";
      for (size_t at = 0; at < body.size(); at += 60'000) {
        const std::string chunk = body.substr(at, 60'000);
        char size[16];
        std::snprintf(size, sizeof(size), "%zx\r\n", chunk.size());
        request += size + chunk + "\r\n";
      }
      return request + "0\r\n\r\n";
  }
  return request;
}

// Sends the request on a connection of its own and reads the reply. The sending runs beside the reading, since a
// refused body may stop being read half-way.
RawConnection::Reply Exchange(int port, const std::string& request, bool closeSending = false) {
  RawConnection connection(port);
  std::thread sending([&] {
    connection.Send(request);
    if (closeSending) connection.CloseSending();
  });
  RawConnection::Reply reply = connection.Read();
  sending.join();
  return reply;
}

TEST(GameServerTransport, EveryBodyUpToTheLimitIsTakenInEveryTransferFormAndOneByteMoreIsRefused) {
  constexpr size_t kLimit = 1 << 20;
  ServerOptions options;
  options.maxBodyBytes = kLimit;
  ServerHarness server(options);
  const int32_t uid = server.NewPlayer();
  struct Form {
    const char* name;
    const char* type;
    Transfer transfer;
  };
  const std::vector<Form> forms = {
      {"form with a length", "application/x-www-form-urlencoded", Transfer::Length},
      {"text with a length", "text/plain", Transfer::Length},
      {"chunked form", "application/x-www-form-urlencoded", Transfer::Chunked},
      {"chunked text", "text/plain", Transfer::Chunked},
      {"form until close", "application/x-www-form-urlencoded", Transfer::UntilClose},
      {"text until close", "text/plain", Transfer::UntilClose},
  };
  for (const Form& form : forms) {
    for (const size_t size : {size_t{8 * 1024 + 1}, size_t{100 * 1024}, kLimit, kLimit + 1}) {
      const auto [body, save] = UploadOfSize(uid, size);
      const RawConnection::Reply reply =
          Exchange(server.Port(), PostRequest("/quillmarch/SendInherit.php", form.type, body, form.transfer),
                   form.transfer == Transfer::UntilClose);
      if (size > kLimit) {
        EXPECT_EQ(reply.status, 413) << form.name << ", " << size << " bytes";
        continue;
      }
      ASSERT_EQ(reply.status, 200) << form.name << ", " << size << " bytes";
      EXPECT_EQ(server.Post("GetInherit.php", {{"code", reply.body}}), save) << form.name << ", " << size << " bytes";
    }
  }
  // A multipart body holds no plain form: the script sees no fields, and its parts count towards the limit.
  for (const size_t size : {size_t{100 * 1024}, kLimit + 1}) {
    const std::string body =
        "--b\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n" + std::string(size, 'x') + "\r\n--b--\r\n";
    const auto reply = Exchange(server.Port(), PostRequest("/quillmarch/SendInherit.php",
                                                           "multipart/form-data; boundary=b", body, Transfer::Chunked));
    EXPECT_EQ(reply.status, size > kLimit ? 413 : 200) << "multipart, " << size << " bytes";
    if (size <= kLimit) {
      EXPECT_EQ(reply.body, "2");
    }
  }
}

// Connections that send nothing, or half a request, and stall take every worker; the server drops them soon
// enough that a normal request is still answered within a second.
TEST(GameServerTransport, StalledSendersBeyondEveryWorkerLeaveANormalRequestAnsweredWithinASecond) {
  ServerHarness server;
  std::vector<std::unique_ptr<RawConnection>> stalled;
  for (int n = 0; n < GameServerApp::kWorkers + 2; ++n) {
    stalled.push_back(std::make_unique<RawConnection>(server.Port()));
    if (n % 2 == 0) stalled.back()->Send("POST /quillmarch/GetTimes.php HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  const auto start = Clock::now();
  EXPECT_EQ(server.Post("GetTimes.php", {{"uid", "0"}}), "0");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  for (const auto& connection : stalled) EXPECT_TRUE(connection->EndedWithin(2));
}

TEST(GameServerTransport, OneConnectionCarriesManyRequests) {
  ServerHarness server;
  RawConnection connection(server.Port());
  for (int n = 0; n < 50; ++n) {
    ASSERT_TRUE(connection.Send(
        PostRequest("/quillmarch/GetTimes.php", "application/x-www-form-urlencoded", "uid=0", Transfer::Length)))
        << "request " << n;
    const RawConnection::Reply reply = connection.Read();
    ASSERT_EQ(reply.status, 200) << "request " << n;
    EXPECT_EQ(reply.body, "0");
  }
}

// While the server is stopped, a burst of clients waits in its listening queue instead of being turned away; once
// it runs again, every one is answered.
TEST(GameServerTransport, ABurstOfConnectionsWaitsForTheServerInsteadOfBeingTurnedAway) {
  ServerProcess server;
  ASSERT_EQ(kill(server.Pid(), SIGSTOP), 0);
  constexpr int kBurst = 100;
  std::vector<pollfd> sockets;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(server.Port()));
  for (int n = 0; n < kBurst; ++n) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    sockets.push_back({fd, POLLOUT, 0});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::poll(sockets.data(), sockets.size(), 0);
  int connected = 0;
  for (const pollfd& socket : sockets) {
    int error = -1;
    socklen_t length = sizeof(error);
    ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length);
    connected += (socket.revents & POLLOUT) && error == 0 ? 1 : 0;
  }
  EXPECT_EQ(connected, kBurst);
  ASSERT_EQ(kill(server.Pid(), SIGCONT), 0);
  const std::string request =
      "POST /quillmarch/GetTimes.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n"
      "Connection: close\r\n\r\nuid=0";
  int answered = 0;
  for (const pollfd& socket : sockets) {
    ::fcntl(socket.fd, F_SETFL, 0);
    ::send(socket.fd, request.data(), request.size(), MSG_NOSIGNAL);
  }
  for (const pollfd& socket : sockets) {
    char reply[64] = {};
    pollfd wait{socket.fd, POLLIN, 0};
    if (::poll(&wait, 1, 5000) > 0 && ::recv(socket.fd, reply, sizeof(reply) - 1, 0) > 12) {
      answered += std::string_view(reply).substr(0, 12) == "HTTP/1.1 200" ? 1 : 0;
    }
    ::close(socket.fd);
  }
  EXPECT_EQ(answered, kBurst);
  EXPECT_EQ(server.Stop(SIGTERM), 0);
}

TEST(GameServerTransport, APortInUseIsAClearErrorInsteadOfASecondListener) {
  ServerHarness first;
  TempFolder folder;
  ServerOptions options;
  options.port = first.Port();
  options.root = folder.Path().string();
  options.db = ":memory:";
  GameServerApp second(options, [] { return int64_t{0}; });
  ASSERT_TRUE(second.Open());
  engine::LogCapture log;
  EXPECT_EQ(second.Bind(), -1);
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "127.0.0.1:" + std::to_string(first.Port()) + " is already in use"));
  EXPECT_EQ(first.Post("GetTimes.php", {{"uid", "0"}}), "0");
}

// Request paths with line breaks and terminal escapes reach the log only escaped: every line is one entry.
TEST(GameServerTransport, OutsideTextCannotForgeOrBreakALogLine) {
  ServerProcess server;
  for (const std::string& request :
       {std::string("GET /quillmarch/a%0a[info]%20game-server:%20GET%20/quillmarch/forged%20200%0d%1b[2J HTTP/1.1\r\n"
                    "Host: 127.0.0.1\r\nConnection: close\r\n\r\n"),
        PostRequest("/quillmarch/x%1b[2J%09forged%C2%85next\\", "application/x-www-form-urlencoded", "%zz",
                    Transfer::Length)}) {
    RawConnection connection(server.Port());
    connection.Send(request);
    EXPECT_EQ(connection.Read().status, 404);
  }
  ASSERT_EQ(server.Stop(SIGTERM), 0);
  const std::string log = server.Log();
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.rfind("[info] game-server: ", 0) == 0 || line.rfind("[warning] game-server: ", 0) == 0) << line;
  }
  EXPECT_EQ(log.find_first_of("\r\x1b"), std::string::npos);
  EXPECT_NE(log.find("GET /quillmarch/a\\x0a[info] game-server: GET /quillmarch/forged 200\\x0d\\x1b[2J 404"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("sent to x\\x1b[2J\\x09forged\\u0085next\\\\"), std::string::npos) << log;
}

}  // namespace
}  // namespace gameserver::test
