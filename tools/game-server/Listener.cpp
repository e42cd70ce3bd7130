// A socket stream with a short wait on every read and write, and the request loop of one connection over it.
#include "tools/game-server/Listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace gameserver {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Waits until the socket is ready for the events; false on time-out or error.
bool WaitFor(int socket, short events, std::chrono::milliseconds timeout) {
  pollfd wait{socket, events, 0};
  const auto until = SteadyClock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
    const int ready = ::poll(&wait, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

void Describe(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

// The connection as the library reads and writes it. A read or write that fails or waits too long breaks it: a
// broken connection reads nothing more and takes no further request, though the reply in hand is still written.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(int socket, Listener::Timeouts timeouts) : socket_(socket), timeouts_(timeouts) {}

  bool is_readable() const override { return begin_ < end_ || WaitFor(socket_, POLLIN, timeouts_.read); }
  bool is_writable() const override { return WaitFor(socket_, POLLOUT, timeouts_.write); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      // The library reads a request's head byte by byte; those reads are served from the buffer.
      if (broken_ || !WaitFor(socket_, POLLIN, timeouts_.read)) return Break();
      const bool direct = size >= buffer_.size();
      const ssize_t got =
          Retry([&] { return ::recv(socket_, direct ? ptr : buffer_.data(), direct ? size : buffer_.size(), 0); });
      if (got <= 0) return Break(got);
      if (direct) return got;
      begin_ = 0;
      end_ = static_cast<size_t>(got);
    }
    const size_t taken = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, taken);
    begin_ += taken;
    return static_cast<ssize_t>(taken);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!WaitFor(socket_, POLLOUT, timeouts_.write)) return Break();
    const ssize_t sent = Retry([&] { return ::send(socket_, ptr, size, MSG_NOSIGNAL); });
    return sent < 0 ? Break() : sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Describe(address, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Describe(address, ip, port);
  }

  socket_t socket() const override { return socket_; }

  // Whether bytes of the next request have already been read.
  bool Buffered() const { return begin_ < end_; }
  // Takes no further request once the current reply is written.
  void EndAfterReply() { ending_ = true; }
  bool Ending() const { return broken_ || ending_; }

 private:
  template <typename Call>
  static ssize_t Retry(Call call) {
    ssize_t result = 0;
    do {
      result = call();
    } while (result < 0 && errno == EINTR);
    return result;
  }

  ssize_t Break(ssize_t result = -1) {
    broken_ = true;
    return result;
  }

  int socket_;
  Listener::Timeouts timeouts_;
  std::array<char, 4096> buffer_{};
  size_t begin_ = 0;
  size_t end_ = 0;
  bool broken_ = false;
  bool ending_ = false;
};

// The connection this worker thread is answering, for EndConnectionAfterReply.
thread_local ConnectionStream* current = nullptr;

// How often a connection waiting for its next request looks whether the server is stopping.
constexpr std::chrono::milliseconds kStopCheck{50};

}  // namespace

Listener::Listener(Timeouts timeouts, int requestsPerConnection)
    : timeouts_(timeouts), requestsPerConnection_(requestsPerConnection) {}

void Listener::EndConnectionAfterReply() {
  if (current) current->EndAfterReply();
}

bool Listener::AwaitRequest(socket_t socket) const {
  const auto until = SteadyClock::now() + timeouts_.read;
  while (svr_sock_ != INVALID_SOCKET) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
    if (left.count() <= 0) return false;
    if (WaitFor(socket, POLLIN, std::min(left, kStopCheck))) return true;
  }
  return false;
}

bool Listener::process_and_close_socket(socket_t socket) {
  // A reply goes out in several writes; without this each would wait for the client's delayed acknowledgement.
  const int yes = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
  ConnectionStream stream(socket, timeouts_);
  current = &stream;
  bool answered = false;
  for (int left = requestsPerConnection_; left > 0 && (stream.Buffered() || AwaitRequest(socket)); --left) {
    bool closed = false;
    answered = process_request(stream, left == 1, closed, nullptr);
    if (!answered || closed || stream.Ending()) break;
  }
  current = nullptr;
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
  return answered;
}

}  // namespace gameserver
