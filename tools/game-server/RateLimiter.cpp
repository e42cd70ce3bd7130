// Sliding-window failure counts; keys whose failures have all aged out are forgotten.
#include "tools/game-server/RateLimiter.h"

namespace gameserver {

RateLimiter::RateLimiter(int maxFailures, int64_t windowTicks) : maxFailures_(maxFailures), windowTicks_(windowTicks) {}

void RateLimiter::Prune(std::deque<int64_t>& failures, int64_t now) const {
  while (!failures.empty() && failures.front() <= now - windowTicks_) failures.pop_front();
}

bool RateLimiter::Blocked(std::string_view key, int64_t now) {
  const auto found = failures_.find(std::string(key));
  if (found == failures_.end()) return false;
  Prune(found->second, now);
  if (found->second.empty()) {
    failures_.erase(found);
    return false;
  }
  return static_cast<int>(found->second.size()) >= maxFailures_;
}

void RateLimiter::Fail(std::string_view key, int64_t now) {
  // Forget aged-out keys now and then, so that a stream of one-off keys cannot grow the map without end.
  if (failures_.size() > 10'000) {
    for (auto it = failures_.begin(); it != failures_.end();) {
      Prune(it->second, now);
      it = it->second.empty() ? failures_.erase(it) : std::next(it);
    }
  }
  auto& failures = failures_[std::string(key)];
  Prune(failures, now);
  failures.push_back(now);
}

}  // namespace gameserver
