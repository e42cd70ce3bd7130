// The HTTP server with the game server's own connection loop: a client that falls silent is dropped at once.
#pragma once

#include <httplib.h>

#include <chrono>

namespace gameserver {

class Listener : public httplib::Server {
 public:
  struct Timeouts {
    // How long the client may stay silent: before a request, between requests and in the middle of one.
    std::chrono::milliseconds read;
    // How long a reply may wait for the client to take it.
    std::chrono::milliseconds write;
  };

  Listener(Timeouts timeouts, int requestsPerConnection);

  // The listening socket once bound, -1 before.
  int Socket() const { return svr_sock_; }
  // Closes the connection of the request answered on this thread once its reply is written (after a body that
  // was refused half-read, whose rest must not be taken for the next request).
  static void EndConnectionAfterReply();

 private:
  // Called by the library on a worker for each accepted connection; answers its requests, then closes it.
  bool process_and_close_socket(socket_t socket) override;
  // Waits for the next request to begin, in short steps so that a stopping server is not held up.
  bool AwaitRequest(socket_t socket) const;

  Timeouts timeouts_;
  int requestsPerConnection_;
};

}  // namespace gameserver
