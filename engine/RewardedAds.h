// The rewarded-video ad service: initialise, load an ad for an ad unit, ask whether it can show, show it, destroy it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// A loaded ad; the empty handle (id 0) is no ad.
struct AdHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(AdHandle, AdHandle) = default;
};

// What an ad pays when it is watched to the end.
struct AdReward {
  std::string type;
  double amount = 0;
};

// Decides how ads turn out: whether one fills and whether it is watched to the end. RewardedAds keeps the
// handles, refuses a second show and delivers every outcome on a later frame, so a back end may answer at once.
class AdBackend {
 public:
  virtual ~AdBackend() = default;
  // Loads an ad for the unit and calls done once: with no text when it filled, else with the error's text.
  virtual void Load(const std::string& adUnitId, std::function<void(std::optional<std::string> error)> done) = 0;
  // Plays a loaded ad and calls done once when it ends: with the reward when it was watched to the end.
  virtual void Play(std::function<void(std::optional<AdReward> earned)> done) = 0;
  // Ends the playing ad at once, without a reward and without calling Play's done.
  virtual void Stop() = 0;
};

// One service for the whole game. Every callback runs in the timer step of a frame after the call that asked for
// it, never inside the call itself; at most one ad shows at a time, and each show sends at most one earned event.
class RewardedAds {
 public:
  // Receives the loaded ad, or the empty handle and the error's text.
  using LoadDone = std::function<void(AdHandle ad, const std::string& error)>;
  // Receives the reward's type and amount.
  using Earned = std::function<void(const std::string& type, double amount)>;

  // Uses this back end from now on (nullptr for none); every ad and every event not yet delivered is forgotten.
  static void SetBackend(std::unique_ptr<AdBackend> backend);
  // Starts the service; done (may be empty) runs on a later frame. Loads are refused until this is called.
  static void Initialize(std::function<void()> done);
  // Loads a rewarded ad for the ad unit; done gets its handle or the error.
  static void Load(const std::string& adUnitId, LoadDone done);
  // Whether the ad is loaded, not yet shown, and no other ad is showing.
  static bool CanShow(AdHandle ad);
  // Shows the ad; earned runs once when it was watched to the end, and never when it was closed early or
  // destroyed. False (logged) when it cannot show, for instance while another ad is showing.
  static bool Show(AdHandle ad, Earned earned);
  // Forgets the ad; one that is showing ends at once without a reward.
  static void Destroy(AdHandle ad);
};

}  // namespace engine
