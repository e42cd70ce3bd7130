// The game server's command line: where it listens, what it serves and stores, and the folder-preparing mode.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gameserver {

struct ServerOptions {
  std::string host = "127.0.0.1";
  // The port the game's built-in server address names.
  int port = 8082;
  std::string root = "server-data/root";
  std::string db = "server-data/game.db";
  // Path under which the scripts and files are found; starts and ends with "/".
  std::string base = "/quillmarch/";
  // Serve only the backup host's files (base + "BackupService/...") and no scripts.
  bool backup = false;
  size_t maxBodyBytes = 8u << 20;

  // Fill the root folder from the build instead of serving it.
  bool prepare = false;
  std::string assets = "build/release/assets";
  std::string bundles = "build/release/bundles";
  int buildVersion = 0;

  bool help = false;

  // Reads the arguments after the program name; nothing (with the reason in error) for an unknown option, a
  // missing value, a port outside 0..65535 or a base path that does not start and end with "/".
  static std::optional<ServerOptions> Parse(const std::vector<std::string>& args, std::string* error);
  // The usage text printed for --help.
  static const char* Usage();
};

}  // namespace gameserver
