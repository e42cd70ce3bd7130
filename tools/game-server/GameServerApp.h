// The running server: HTTP on one address, the scripts under the base path, the served folder, request logs.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "tools/game-server/FileServer.h"
#include "tools/game-server/GameScripts.h"
#include "tools/game-server/GameServerDb.h"
#include "tools/game-server/ServerOptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace gameserver {

class GameServerApp {
 public:
  GameServerApp(ServerOptions options, GameScripts::NowTicks now);
  ~GameServerApp();
  GameServerApp(const GameServerApp&) = delete;
  GameServerApp& operator=(const GameServerApp&) = delete;

  // Opens the served folder and (unless in backup mode) the database; false (logged) when either fails or the
  // database lies inside the served folder, where anyone could fetch it.
  bool Open();
  // Binds the address; port 0 takes any free port. Returns the port, or -1 (logged) on failure.
  int Bind();
  // Answers requests until Stop; call after Bind.
  void Run();
  // Makes Run return; safe from another thread.
  void Stop();

  // The database, for tools and tests that set up mail or bans.
  GameServerDb& Db() { return db_; }

 private:
  void HandlePost(const httplib::Request& request, httplib::Response& response);
  void HandleGet(const httplib::Request& request, httplib::Response& response);
  void LogRequest(const httplib::Request& request, const httplib::Response& response);

  ServerOptions options_;
  GameScripts::NowTicks now_;
  GameServerDb db_;
  std::unique_ptr<GameScripts> scripts_;
  std::unique_ptr<FileServer> files_;
  std::unique_ptr<httplib::Server> server_;
  // httplib answers on a pool of threads; the scripts, the database and the log take one request at a time.
  std::mutex mutex_;
};

}  // namespace gameserver
