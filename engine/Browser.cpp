// The browser opener: checks the address, then starts the desktop's opener with posix_spawn and reaps it aside.
#include "engine/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/Log.h"

extern char** environ;

namespace engine {
namespace {

struct OpenerState {
  std::function<void(const std::string&)> opener;
  std::string program = "xdg-open";
};

OpenerState& State() {
  static OpenerState state;
  return state;
}

bool Spawn(const std::string& program, const std::string& url) {
  std::string name = program, argument = url;
  char* argv[] = {name.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    Log::Error("Browser: cannot start " + program + ": " + std::strerror(error));
    return false;
  }
  // The opener may stay until the browser closes; waiting for it aside keeps the frame going and leaves no zombie.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// The address as it may go into the log: control characters would forge log lines, and a long one says no more.
std::string Printable(std::string_view text) {
  constexpr size_t kMost = 200;
  std::string out;
  for (char c : text.substr(0, kMost)) out += static_cast<unsigned char>(c) < ' ' || c == 0x7f ? '?' : c;
  if (text.size() > kMost) out += "...";
  return out;
}

}  // namespace

bool Browser::IsWebAddress(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (url.size() <= scheme.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
    if (!same) continue;
    const char first = url[scheme.size()];
    if (first == '/' || first == '?' || first == '#') return false;
    for (char c : url)
      if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
  }
  return false;
}

bool Browser::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Warning("Browser: only http and https addresses are opened; refused \"" + Printable(url) + "\"");
    return false;
  }
  auto& s = State();
  Log::Info("Browser: opening " + url);
  if (s.opener) {
    s.opener(url);
    return true;
  }
  return Spawn(s.program, url);
}

void Browser::SetOpener(std::function<void(const std::string& url)> opener) { State().opener = std::move(opener); }

void Browser::SetOpenerProgram(std::string program) { State().program = std::move(program); }

}  // namespace engine
