// The engine's log: five kinds of line, a console sink and callback sinks (the developer console).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogKind { Error, Assert, Warning, Info, Exception };

// Short lower-case name of a kind, as the console prints it.
const char* LogKindName(LogKind kind);

class Log {
 public:
  using Sink = std::function<void(LogKind, std::string_view)>;

  static void Error(std::string_view text) { Write(LogKind::Error, text); }
  static void Assert(std::string_view text) { Write(LogKind::Assert, text); }
  static void Warning(std::string_view text) { Write(LogKind::Warning, text); }
  static void Info(std::string_view text) { Write(LogKind::Info, text); }
  static void Exception(std::string_view text) { Write(LogKind::Exception, text); }

  // Sends one line to the console (when on) and to every sink, in the order they were added.
  static void Write(LogKind kind, std::string_view text);

  // Adds a sink and returns its handle for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int handle);

  // Switches the console sink (standard error) on or off; on by default.
  static void SetConsole(bool on);
  // Lines of kinds below this one are not printed on the console (sinks still get them).
  static void SetConsoleQuiet(bool quietInfo);
};

struct LogLine {
  LogKind kind;
  std::string text;
};

// Collects every line written while it lives; tests use it to check what was logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of lines of a kind.
  int Count(LogKind kind) const;
  // Whether a line of this kind contains the text.
  bool Contains(LogKind kind, std::string_view text) const;
  // Whether any line of any kind contains the text.
  bool ContainsAny(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  int handle_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
