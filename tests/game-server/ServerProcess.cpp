// Starting, signalling and reading the log of the server executable; plain sockets with deadlines.
#include "tests/game-server/ServerProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace gameserver::test {

namespace fs = std::filesystem;

namespace {

// Runs the server executable as a child process and speaks to a server through raw sockets.
// ServerProcess picks a port, forks, and repeats a small request until a 200 shows that the server
// is up; Stop or the destructor ends the child and collects its exit status. RawConnection gathers
// received bytes in buffer_: Read calls Fill until a whole reply is there and takes out just that
// reply, so later bytes wait for the next Read.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

}  // namespace

// Binding to port 0 makes the system choose a port, getsockname reads the choice back, and closing
// the socket lets the server bind that number.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof(address);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

RawConnection::RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
  const sockaddr_in address = Loopback(port);
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ADD_FAILURE() << "cannot connect to port " << port;
  }
}

RawConnection::~RawConnection() { ::close(fd_); }

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error return; SIGPIPE would end the test process.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

void RawConnection::CloseSending() { ::shutdown(fd_, SHUT_WR); }

bool RawConnection::Fill(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd wait{fd_, POLLIN, 0};
  // A negative timeout would make poll wait without end, so a passed deadline is caught first.
  if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
  char bytes[65536];
  const ssize_t got = ::recv(fd_, bytes, sizeof(bytes), 0);
  if (got <= 0) return false;
  buffer_.append(bytes, static_cast<size_t>(got));
  return true;
}

RawConnection::Reply RawConnection::Read(double seconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  size_t end = 0;
  while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
    if (!Fill(deadline)) return {};
  }
  const std::string head = buffer_.substr(0, end);
  // Stays 0 when the reply has no Content-Length header, and the body is then empty.
  size_t length = 0;
  std::istringstream lines(head);
  for (std::string line; std::getline(lines, line);) {
    static constexpr std::string_view kLength = "content-length:";
    std::string lower = line;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind(kLength, 0) == 0) length = std::stoul(line.substr(kLength.size()));
  }
  // The 4 is the blank line's CR LF CR LF: with end at 80 and a length of 5, the reply is complete
  // at 89 bytes.
  while (buffer_.size() < end + 4 + length) {
    if (!Fill(deadline)) return {};
  }
  Reply reply;
  // In "HTTP/1.1 200 OK" the status code takes characters 9 to 11.
  if (head.size() > 12 && head.rfind("HTTP/1.", 0) == 0) reply.status = std::stoi(head.substr(9, 3));
  reply.body = buffer_.substr(end + 4, length);
  buffer_.erase(0, end + 4 + length);
  return reply;
}

bool RawConnection::EndedWithin(double seconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  pollfd wait{fd_, POLLIN, 0};
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // poll reports both arrived data and a closed connection as readable, and nothing is consumed
  // here.
  return ::poll(&wait, 1, static_cast<int>(left.count())) > 0;
}

ServerProcess::ServerProcess() : db_(folder_.Path() / "game.db"), port_(FreePort()) {
  fs::create_directories(folder_.Path() / "root");
  const std::string port = std::to_string(port_);
  const std::string root = (folder_.Path() / "root").string();
  const std::string log = (folder_.Path() / "server.log").string();
  pid_ = fork();
  if (pid_ == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDERR_FILENO);
    execl(GAME_SERVER_BINARY, GAME_SERVER_BINARY, "--port", port.c_str(), "--root", root.c_str(), "--db", db_.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  httplib::Client client("127.0.0.1", port_);
  // 400 waits of 25 ms give the server at least ten seconds to start.
  for (int attempt = 0; attempt < 400; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const auto result = client.Post("/quillmarch/GetTimes.php", "uid=0", "application/x-www-form-urlencoded");
    if (result && result->status == 200) return;
  }
  ADD_FAILURE() << "the server executable did not answer on port " << port_ << ":\n" << Log();
}

ServerProcess::~ServerProcess() {
  // After a successful Stop pid_ is -1, which kill would take as every process it may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

int ServerProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  for (int attempt = 0; attempt < 400; ++attempt) {
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop keeps its time
    // limit.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // pid_ is kept here, so the destructor still kills and collects a child that ignored the signal.
  return -1;
}

std::string ServerProcess::Log() const {
  std::ifstream file(folder_.Path() / "server.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace gameserver::test
