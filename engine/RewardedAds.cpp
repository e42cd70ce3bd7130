// The ad service's bookkeeping: handles and their states, the one show at a time, and events sent a frame later.
#include "engine/RewardedAds.h"

#include <map>
#include <utility>

#include "engine/Log.h"
#include "engine/Timers.h"

namespace engine {
namespace {

enum class AdState { Loading, Loaded, Showing, Shown };

struct AdsState {
  std::unique_ptr<AdBackend> backend;
  // The host of the events not yet delivered: a new back end makes a new one, and the old events are dropped.
  std::shared_ptr<const void> life = std::make_shared<char>();
  bool initialized = false;
  std::map<uint64_t, AdState> ads;
  uint64_t nextId = 1;  // never reused, so that an event of a forgotten ad finds nothing
  uint64_t showing = 0;
  RewardedAds::Earned earned;
};

AdsState& State() {
  static AdsState* state = new AdsState;
  return *state;
}

// Runs the event in the timer step of a later frame, unless the service is reset first.
void Later(std::function<void()> event) { Timers::After(0, std::move(event), HostHandle(State().life)); }

// Wraps a back end's completion so that only its first call counts.
template <class Arg>
std::function<void(Arg)> Once(std::function<void(Arg)> done) {
  auto called = std::make_shared<bool>(false);
  return [called, done = std::move(done)](Arg arg) {
    if (std::exchange(*called, true)) return;
    done(std::move(arg));
  };
}

void FinishLoad(uint64_t id, const std::optional<std::string>& error, const RewardedAds::LoadDone& done) {
  auto& s = State();
  auto it = s.ads.find(id);
  if (it == s.ads.end()) return;
  if (error) {
    s.ads.erase(it);
    done({}, error->empty() ? "unknown error" : *error);
    return;
  }
  it->second = AdState::Loaded;
  done(AdHandle{id}, "");
}

void FinishShow(uint64_t id, const std::optional<AdReward>& reward) {
  auto& s = State();
  if (s.showing != id) return;
  s.showing = 0;
  if (auto it = s.ads.find(id); it != s.ads.end()) it->second = AdState::Shown;
  // Taken out before it runs: the callback may show the next ad.
  RewardedAds::Earned earned = std::exchange(s.earned, {});
  if (!reward) {
    Log::Info("RewardedAds: the ad was closed before its end; no reward");
    return;
  }
  if (earned) earned(reward->type, reward->amount);
}

}  // namespace

void RewardedAds::SetBackend(std::unique_ptr<AdBackend> backend) {
  auto& s = State();
  if (s.backend && s.showing != 0) s.backend->Stop();
  s.backend = std::move(backend);
  s.life = std::make_shared<char>();
  s.initialized = false;
  s.ads.clear();
  s.showing = 0;
  s.earned = {};
}

void RewardedAds::Initialize(std::function<void()> done) {
  State().initialized = true;
  if (done) Later(std::move(done));
}

void RewardedAds::Load(const std::string& adUnitId, LoadDone done) {
  if (!done) {
    Log::Error("RewardedAds::Load: no completion callback");
    return;
  }
  auto& s = State();
  const char* refusal = !s.backend ? "no ad service on this platform" : !s.initialized ? "the ad service is not initialized" : nullptr;
  if (refusal) {
    Later([done = std::move(done), refusal] { done({}, refusal); });
    return;
  }
  const uint64_t id = s.nextId++;
  s.ads[id] = AdState::Loading;
  s.backend->Load(adUnitId, Once<std::optional<std::string>>([id, done = std::move(done)](std::optional<std::string> error) {
    Later([id, error = std::move(error), done] { FinishLoad(id, error, done); });
  }));
}

bool RewardedAds::CanShow(AdHandle ad) {
  auto& s = State();
  auto it = s.ads.find(ad.id);
  return s.showing == 0 && it != s.ads.end() && it->second == AdState::Loaded;
}

bool RewardedAds::Show(AdHandle ad, Earned earned) {
  auto& s = State();
  if (s.showing != 0) {
    Log::Warning("RewardedAds: an ad is already showing; the show is refused");
    return false;
  }
  if (!CanShow(ad)) {
    Log::Warning("RewardedAds: the ad is not loaded or was shown already; the show is refused");
    return false;
  }
  s.ads[ad.id] = AdState::Showing;
  s.showing = ad.id;
  s.earned = std::move(earned);
  const uint64_t id = ad.id;
  s.backend->Play(Once<std::optional<AdReward>>([id](std::optional<AdReward> reward) {
    Later([id, reward = std::move(reward)] { FinishShow(id, reward); });
  }));
  return true;
}

void RewardedAds::Destroy(AdHandle ad) {
  auto& s = State();
  if (ad && s.showing == ad.id) {
    s.showing = 0;
    s.earned = {};
    s.backend->Stop();
  }
  s.ads.erase(ad.id);
}

}  // namespace engine
