// Counts failed attempts per key (an address, a code, an account) within a sliding time window.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gameserver {

class RateLimiter {
 public:
  // Allows at most maxFailures failures per key within windowTicks (clock ticks of 100 ns). Callers record a
  // failure only for a key that is not blocked, so each key holds at most maxFailures of them.
  RateLimiter(int maxFailures, int64_t windowTicks);

  // Whether the key has used up its failures within the window ending at now.
  bool Blocked(std::string_view key, int64_t now);
  // Records one failure of the key at now.
  void Fail(std::string_view key, int64_t now);
  // Takes back one failure of the key recorded at the time at (an attempt counted before its outcome was known).
  void Forgive(std::string_view key, int64_t at);

 private:
  void Prune(std::vector<int64_t>& failures, int64_t now) const;
  void Expire(int64_t now);

  int maxFailures_;
  int64_t windowTicks_;
  std::unordered_map<std::string, std::vector<int64_t>> failures_;
  // Every failure in the order it was recorded, so that aged-out keys are found without scanning the map.
  std::deque<std::pair<int64_t, std::string>> order_;
};

}  // namespace gameserver
