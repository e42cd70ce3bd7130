// Escapes each log line and writes it whole in one call, flushed at once so that a crash loses no line.
#include "tools/game-server/ServerLog.h"

#include "engine/Log.h"

namespace gameserver {

// Turns log entries into single escaped lines on a C stream. The constructor silences the console
// and registers a sink that runs each entry through Escape; the destructor undoes both, so the
// stream must stay open until then.
std::string ServerLog::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // At the last byte this is 0, which cannot match the C1 range.
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += "\\u00";
      out += kHex[next >> 4];
      out += kHex[next & 15];
      ++at;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

ServerLog::ServerLog(std::FILE* out) {
  engine::Log::SetConsole(false);
  sink_ = engine::Log::AddSink([out](engine::LogKind kind, std::string_view text) {
    const std::string line = "[" + std::string(engine::LogKindName(kind)) + "] " + Escape(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
  });
}

ServerLog::~ServerLog() {
  engine::Log::RemoveSink(sink_);
  engine::Log::SetConsole(true);
}

}  // namespace gameserver
