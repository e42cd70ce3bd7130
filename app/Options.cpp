// Parsing of forge-game's options: each takes its value from the next argument, checked in full.
#include "app/Options.h"

#include "engine/Clock.h"
#include "online/CorutineInstance.h"

#include <charconv>

namespace {

// Turns the argument list into an Options value in one pass from left to right. Flags are stored
// at once; a valued option takes the following argument, which must pass a check: ParseNumber, the
// clock parser, the web address test or a non-empty test. The first problem ends the pass with a
// message in error, and a repeated option keeps its last value.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // from_chars stops at the first character it can't use, so "12x" parses as 12 with ptr short of
  // the end and is refused; a number too large for T comes back as an error in ec.
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const char* Options::Usage() {
  return "usage: forge-game [options]\n"
         "  --headless          run the game loop with a fixed frame time and no window\n"
         "  --frames N          stop after N frames (N >= 1)\n"
         "  --data-dir DIR      keep the persistent data in DIR\n"
         "  --seed N            seed the random source with N (without it a seed is drawn and logged)\n"
         "  --clock DATETIME    start the local clock at DATETIME, for example 2026-01-01T12:00:00\n"
         "  --screenshot FILE   save the last frame as a PNG image in FILE\n"
         "  --name NAME         create the player NAME on the title when the save has none, and start\n"
         "  --server URL        the game server's base address (http:// or https://)\n"
         "  --backup-server URL the backup host's base address (http:// or https://)\n"
         "  --demo              show the engine's demo screen instead of the game\n"
         "  --help              print this text\n";
}

bool Options::Parse(std::span<const std::string> args, Options& out, std::string& error) {
  // Starts from the defaults, so nothing from an earlier call survives. After a failure, out still
  // holds the options read before the bad one.
  out = Options{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help") {
      out.help = true;
      continue;
    }
    if (name == "--headless") {
      out.headless = true;
      continue;
    }
    if (name == "--demo") {
      out.demo = true;
      continue;
    }
    bool takesValue = name == "--frames" || name == "--data-dir" || name == "--seed" || name == "--clock" ||
                      name == "--screenshot" || name == "--name" || name == "--server" || name == "--backup-server";
    if (!takesValue) {
      error = "unknown option " + name;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return false;
    }
    // Steps past the value so the loop doesn't read it as an option: with --seed at index 0, the
    // value is at index 1 and the next name at index 2.
    const std::string& value = args[++i];
    if (name == "--frames") {
      if (!ParseNumber(value, out.frames) || out.frames < 1) {
        error = "--frames needs a whole number of at least 1, not \"" + value + "\"";
        return false;
      }
    } else if (name == "--seed") {
      uint64_t seed = 0;
      if (!ParseNumber(value, seed)) {
        error = "--seed needs a whole number from 0 up, not \"" + value + "\"";
        return false;
      }
      out.seed = seed;
    } else if (name == "--clock") {
      int64_t ticks = 0;
      if (!engine::Clock::ParseIso(value, ticks)) {
        error = "--clock needs a date and time such as 2026-01-01T12:00:00, not \"" + value + "\"";
        return false;
      }
      out.clockTicks = ticks;
    } else if (value.empty()) {
      error = name + " needs a value";
      return false;
    } else if (name == "--data-dir") {
      out.dataDir = value;
    } else if (name == "--name") {
      out.name = value;
    } else if (name == "--server" || name == "--backup-server") {
      if (!CorutineInstance::IsWebAddress(value)) {
        error = name + " needs an http:// or https:// address, not \"" + value + "\"";
        return false;
      }
      (name == "--server" ? out.server : out.backupServer) = value;
    } else {
      // Only --screenshot reaches this branch, as takesValue let in no other name. A new valued
      // option needs its own branch above, or its value lands here.
      out.screenshot = value;
    }
  }
  return true;
}
