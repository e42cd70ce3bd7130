// Stand-in notice for game classes whose real behaviour arrives later: each method says so once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Pending {
 public:
  // Logs a warning that this method ("Class.Method") is not built yet, the first time it is called only,
  // and adds the call to the journal while one is kept.
  static void NotBuiltYet(std::string_view method);
  // Starts (or restarts, empty) or stops keeping the journal of stand-in calls; off by default.
  static void KeepJournal(bool on);
  // The stand-in calls made while the journal was kept, in order.
  static const std::vector<std::string>& Journal();
};
