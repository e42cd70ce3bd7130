// A game server running in this process on a free loopback port, with a fixed clock and a fresh folder and database.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tools/game-server/GameServerApp.h"
#include "tools/game-server/ServerOptions.h"

namespace gameserver::test {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return path_; }
  // Writes a file below the folder, creating its parent folders.
  void Write(const std::string& relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// The URL-encoded form body of the fields, in order, as the game's HTTP client sends it.
std::string EncodeForm(const FormFields& fields);

// A small save as the game writes it: the server must hand it back byte for byte, blanks and all.
std::string SaveText(int32_t uid, std::string_view name = "Ann", int64_t money = 5000);

class ServerHarness {
 public:
  // Starts a server on the folder (a new empty one when none is given) with an in-memory database.
  explicit ServerHarness(ServerOptions options = {}, const std::filesystem::path& root = {});
  ~ServerHarness();

  // Posts the fields to the script under the base path and returns the reply body; status gets the HTTP status.
  std::string Post(std::string_view script, const FormFields& fields, int* status = nullptr);
  // Posts a body as it stands.
  httplib::Result PostRaw(const std::string& path, const std::string& body);
  // Fetches a path (with its query) by GET.
  httplib::Result Get(const std::string& path);

  // Creates a player through the ranking upload and returns its id.
  int32_t NewPlayer(std::string_view name = "Ann", int64_t money = 5000);
  // Uploads the save for inheritance and returns the reply (the code on success).
  std::string Inherit(int32_t uid, const std::string& save, const std::string& password = "");

  // Moves the server's clock on.
  void Advance(double seconds) { ticks_ += static_cast<int64_t>(seconds * 10'000'000); }

  // The server's database, for setting up mail and bans.
  GameServerDb& Db() { return app_->Db(); }
  // The port the server listens on.
  int Port() const { return port_; }

 private:
  TempFolder folder_;
  std::filesystem::path root_;
  std::atomic<int64_t> ticks_;
  std::unique_ptr<GameServerApp> app_;
  int port_ = -1;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace gameserver::test
