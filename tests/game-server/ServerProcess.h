// The server executable as a separate process, and raw loopback connections for what an HTTP client will not send.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/game-server/ServerHarness.h"

namespace gameserver::test {

// A loopback port that was free a moment ago.
int FreePort();

// A plain TCP connection to a loopback port, for requests an HTTP client will not send: chunked or without a
// length, stalled half-way, or many on one connection.
class RawConnection {
 public:
  struct Reply {
    int status = -1;  // -1: no reply came
    std::string body;
  };

  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Sends all the bytes; false once the server has closed the connection.
  bool Send(std::string_view bytes);
  // Ends the sending side, which ends a body sent without a length.
  void CloseSending();
  // Reads the next reply (status line, headers, a body of Content-Length bytes) within the seconds.
  Reply Read(double seconds = 5);
  // Whether the server answered or closed the connection within the seconds.
  bool EndedWithin(double seconds);

 private:
  // Reads more bytes into the buffer until the deadline; false on the end of the stream or the deadline.
  bool Fill(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  std::string buffer_;
};

// The built game-server executable on a free loopback port with a folder and database of its own, its log in a
// file; killed when the object goes.
class ServerProcess {
 public:
  // Starts it and waits until it answers.
  ServerProcess();
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  const std::filesystem::path& DbPath() const { return db_; }
  // Sends the signal and waits for the exit: the exit code, or -1 when it did not exit by itself within ten seconds.
  int Stop(int signal);
  // What the server has logged so far.
  std::string Log() const;

 private:
  TempFolder folder_;
  std::filesystem::path db_;
  int port_ = -1;
  pid_t pid_ = -1;
};

}  // namespace gameserver::test
