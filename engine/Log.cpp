// Log lines go to the console and to the registered sinks, one after another on the main thread.
#include "engine/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
  int handle;
  Log::Sink sink;
};

struct LogState {
  std::vector<SinkEntry> sinks;
  int nextHandle = 1;
  bool console = true;
  bool quietInfo = false;
  bool writing = false;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogKindName(LogKind kind) {
  switch (kind) {
    case LogKind::Error: return "error";
    case LogKind::Assert: return "assert";
    case LogKind::Warning: return "warning";
    case LogKind::Info: return "info";
    case LogKind::Exception: return "exception";
  }
  return "?";
}

void Log::Write(LogKind kind, std::string_view text) {
  LogState& s = State();
  if (s.console && !(s.quietInfo && kind == LogKind::Info)) {
    std::fprintf(stderr, "[%s] %.*s\n", LogKindName(kind), static_cast<int>(text.size()), text.data());
  }
  // A sink that logs would recurse without end; its own lines reach only the console.
  if (s.writing) return;
  s.writing = true;
  // Copy so that a sink may add or remove sinks while it runs.
  std::vector<SinkEntry> sinks = s.sinks;
  for (auto& entry : sinks) entry.sink(kind, text);
  s.writing = false;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  int handle = s.nextHandle++;
  s.sinks.push_back({handle, std::move(sink)});
  return handle;
}

void Log::RemoveSink(int handle) {
  auto& sinks = State().sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->handle == handle) {
      sinks.erase(it);
      return;
    }
  }
}

void Log::SetConsole(bool on) { State().console = on; }
void Log::SetConsoleQuiet(bool quietInfo) { State().quietInfo = quietInfo; }

LogCapture::LogCapture() {
  handle_ = Log::AddSink([this](LogKind kind, std::string_view text) { lines_.push_back({kind, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(handle_); }

int LogCapture::Count(LogKind kind) const {
  int n = 0;
  for (const auto& line : lines_) n += line.kind == kind ? 1 : 0;
  return n;
}

bool LogCapture::Contains(LogKind kind, std::string_view text) const {
  for (const auto& line : lines_) {
    if (line.kind == kind && line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

bool LogCapture::ContainsAny(std::string_view text) const {
  for (const auto& line : lines_) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
