// The running server: HTTP on one address, the scripts under the base path, the served folder, request logs.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tools/game-server/FileServer.h"
#include "tools/game-server/GameScripts.h"
#include "tools/game-server/GameServerDb.h"
#include "tools/game-server/ServerOptions.h"

namespace httplib {
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace gameserver {

class Listener;

class GameServerApp {
 public:
  // Worker threads: each open connection holds one, so a few slow senders must leave most of them free.
  static constexpr int kWorkers = 64;
  // How long a client may stay silent (before, between or within requests) and a reply may wait to be taken; a
  // connection that stalls for longer is dropped and frees its worker.
  static constexpr int kReadTimeoutMs = 500;
  static constexpr int kWriteTimeoutMs = 1000;
  // Requests one connection may carry before the server closes it, and connections waiting to be accepted.
  static constexpr int kRequestsPerConnection = 100;
  static constexpr int kBacklog = 512;

  GameServerApp(ServerOptions options, GameScripts::NowTicks now);
  ~GameServerApp();
  GameServerApp(const GameServerApp&) = delete;
  GameServerApp& operator=(const GameServerApp&) = delete;

  // Opens the served folder and (unless in backup mode) the database; false (logged) when either fails or the
  // database lies inside the served folder, where anyone could fetch it.
  bool Open();
  // Binds the address; port 0 takes any free port. Returns the port, or -1 (logged) on failure, also when another
  // program already listens on the port.
  int Bind();
  // Answers requests until Stop; call after Bind.
  void Run();
  // Makes Run return; safe from another thread.
  void Stop();

  // The database, for tools and tests that set up mail or bans.
  GameServerDb& Db() { return db_; }

 private:
  // The body of a POST as it arrives in any transfer form; nothing (answered 413 or 400) once it passes the
  // --max-body limit or breaks off.
  std::optional<std::string> ReadBody(const httplib::Request& request, const httplib::ContentReader& content,
                                      httplib::Response& response);
  void HandlePost(const httplib::Request& request, const std::string& body, httplib::Response& response);
  void HandleGet(const httplib::Request& request, httplib::Response& response);
  void LogRequest(const httplib::Request& request, const httplib::Response& response);

  ServerOptions options_;
  GameScripts::NowTicks now_;
  GameServerDb db_;
  std::unique_ptr<GameScripts> scripts_;
  std::unique_ptr<FileServer> files_;
  std::unique_ptr<Listener> server_;
  // httplib answers on a pool of threads; the scripts, the database, the files and the log take one request at a
  // time. The scripts let it go while they hash a password.
  std::mutex mutex_;
};

}  // namespace gameserver
