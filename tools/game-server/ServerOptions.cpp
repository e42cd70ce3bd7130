// Parsing of the game server's options; every value is checked before the server starts.
#include "tools/game-server/ServerOptions.h"

#include "tools/game-server/TextRules.h"

namespace gameserver {

// Turns the argument list into a ServerOptions value, starting from the defaults in the struct.
// Parse walks the arguments once: flags stand alone, other names consume the next argument, and
// the first bad one ends the parse with a message. Numbers go through TextRules::ParseCount, whose
// limits keep the later casts in range. When an option is repeated, the last value wins.
const char* ServerOptions::Usage() {
  return "usage: game-server [--host ADDRESS] [--port N] [--root DIR] [--db FILE] [--base /PATH/] [--backup]\n"
         "                   [--max-body BYTES]\n"
         "       game-server --prepare [--backup] --root DIR [--assets DIR] [--bundles DIR] [--build-version N]\n"
         "Serves the game's scripts and files on http://HOST:PORT/PATH/ (127.0.0.1:8082/quillmarch/ by default).\n"
         "--backup serves the backup host's layout (PATH/BackupService/...) and no scripts.\n"
         "--prepare fills DIR with the enciphered tables, packed bundles and the update record, and exits.\n";
}

std::optional<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& args, std::string* error) {
  ServerOptions options;
  // The caller may pass a null error when it does not need the reason.
  auto fail = [&](std::string text) -> std::optional<ServerOptions> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--backup") {
      options.backup = true;
      continue;
    }
    if (name == "--prepare") {
      options.prepare = true;
      continue;
    }
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    // Any name that is not a flag needs a value, so an unknown option in last place is reported as
    // a missing value.
    if (i + 1 >= args.size()) return fail("missing value after " + name);
    // The value is taken as it stands, even if it begins with "--".
    const std::string& value = args[++i];
    if (name == "--host") {
      options.host = value;
    } else if (name == "--port") {
      const auto port = TextRules::ParseCount(value, 65535);
      if (!port) return fail("--port wants a number from 0 to 65535");
      options.port = static_cast<int>(*port);
    } else if (name == "--root") {
      options.root = value;
    } else if (name == "--db") {
      options.db = value;
    } else if (name == "--base") {
      // The empty test comes first because front() and back() need at least one character. A lone
      // "/" passes, being both first and last.
      if (value.empty() || value.front() != '/' || value.back() != '/') return fail("--base must start and end with /");
      options.base = value;
    } else if (name == "--max-body") {
      const auto bytes = TextRules::ParseCount(value, int64_t{1} << 30);
      // ParseCount accepts 0, so zero is refused separately.
      if (!bytes || *bytes == 0) return fail("--max-body wants a number of bytes from 1 to 1073741824");
      options.maxBodyBytes = static_cast<size_t>(*bytes);
    } else if (name == "--assets") {
      options.assets = value;
    } else if (name == "--bundles") {
      options.bundles = value;
    } else if (name == "--build-version") {
      // The default limit is INT32_MAX, so the cast to int below keeps the value.
      const auto version = TextRules::ParseCount(value);
      if (!version) return fail("--build-version wants a whole number");
      options.buildVersion = static_cast<int>(*version);
    } else {
      return fail("unknown option " + name);
    }
  }
  return options;
}

}  // namespace gameserver
