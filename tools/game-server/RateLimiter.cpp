// Sliding-window failure counts; keys whose failures have all aged out are forgotten a few at a time.
#include "tools/game-server/RateLimiter.h"

#include <algorithm>

namespace gameserver {

namespace {

// Aged-out failures looked at per call: more than the one failure a call can add, so none pile up.
constexpr int kExpiredPerCall = 2;

}  // namespace

RateLimiter::RateLimiter(int maxFailures, int64_t windowTicks) : maxFailures_(maxFailures), windowTicks_(windowTicks) {}

void RateLimiter::Prune(std::vector<int64_t>& failures, int64_t now) const {
  const auto kept = std::find_if(failures.begin(), failures.end(), [&](int64_t at) { return at > now - windowTicks_; });
  failures.erase(failures.begin(), kept);
}

void RateLimiter::Expire(int64_t now) {
  for (int step = 0; step < kExpiredPerCall && !order_.empty() && order_.front().first <= now - windowTicks_; ++step) {
    const auto found = failures_.find(order_.front().second);
    if (found != failures_.end()) {
      Prune(found->second, now);
      if (found->second.empty()) failures_.erase(found);
    }
    order_.pop_front();
  }
}

bool RateLimiter::Blocked(std::string_view key, int64_t now) {
  Expire(now);
  const auto found = failures_.find(std::string(key));
  if (found == failures_.end()) return false;
  Prune(found->second, now);
  return static_cast<int>(found->second.size()) >= maxFailures_;
}

void RateLimiter::Fail(std::string_view key, int64_t now) {
  Expire(now);
  auto& failures = failures_[std::string(key)];
  Prune(failures, now);
  failures.push_back(now);
  order_.emplace_back(now, key);
}

void RateLimiter::Forgive(std::string_view key, int64_t at) {
  const auto found = failures_.find(std::string(key));
  if (found == failures_.end()) return;
  auto& failures = found->second;
  const auto failure = std::find(failures.rbegin(), failures.rend(), at);
  if (failure != failures.rend()) failures.erase(std::next(failure).base());
  if (failures.empty()) failures_.erase(found);
}

}  // namespace gameserver
