// Counts failed attempts per key (an address, a code, an account) within a sliding time window.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gameserver {

class RateLimiter {
 public:
  // Allows at most maxFailures failures per key within windowTicks (clock ticks of 100 ns).
  RateLimiter(int maxFailures, int64_t windowTicks);

  // Whether the key has used up its failures within the window ending at now.
  bool Blocked(std::string_view key, int64_t now);
  // Records one failure of the key at now.
  void Fail(std::string_view key, int64_t now);

 private:
  void Prune(std::deque<int64_t>& failures, int64_t now) const;

  int maxFailures_;
  int64_t windowTicks_;
  std::unordered_map<std::string, std::deque<int64_t>> failures_;
};

}  // namespace gameserver
