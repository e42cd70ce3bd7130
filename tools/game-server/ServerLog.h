// The server's log on a stream: one entry per line, with control characters escaped so no request can forge a line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace gameserver {

class ServerLog {
 public:
  // Sends every log line from now on, the engine's own included, to the stream instead of the console.
  explicit ServerLog(std::FILE* out);
  // Gives the lines back to the console.
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  // The text with each backslash doubled and each control character (C0, DEL, and C1 in UTF-8) written as an
  // escape ("\x0a", "\u0085"), so that it always stays on one line and reads back unambiguously.
  static std::string Escape(std::string_view text);

 private:
  int sink_;
};

}  // namespace gameserver
