// Stand-in notice for game classes whose real behaviour arrives later: each method says so once.
#include "core/Pending.h"

#include <set>

#include "engine/Log.h"

namespace {

struct JournalState {
  bool on = false;
  std::vector<std::string> calls;
};

JournalState& State() {
  static JournalState state;
  return state;
}

}  // namespace

void Pending::NotBuiltYet(std::string_view method) {
  if (State().on) State().calls.emplace_back(method);
  static std::set<std::string, std::less<>> told;
  if (told.contains(method)) return;
  told.emplace(method);
  engine::Log::Warning(std::string(method) + " is not built yet");
}

void Pending::KeepJournal(bool on) {
  State().on = on;
  State().calls.clear();
}

const std::vector<std::string>& Pending::Journal() { return State().calls; }
