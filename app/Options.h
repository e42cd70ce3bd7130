// The command-line options of forge-game and their parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct Options {
  bool help = false;
  bool headless = false;
  bool demo = false;  // show the engine's demo screen instead of the game
  int64_t frames = 0;  // stop after this many frames; 0 runs until the window closes
  std::string dataDir;
  std::optional<uint64_t> seed;
  std::optional<int64_t> clockTicks;  // a fixed start of the local clock
  std::string screenshot;
  std::string name;          // create this player on the title when the save has none, and start
  std::string server;        // the game server's base address
  std::string backupServer;  // the backup host's base address

  // Reads the arguments after the program name; false with a one-line reason on an unknown option,
  // a missing value or a bad value.
  static bool Parse(std::span<const std::string> args, Options& out, std::string& error);
  // The help text that --help prints.
  static const char* Usage();
};
