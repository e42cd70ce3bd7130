// The ad back end of tests: every load and every show turns out as the test has scripted.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/RewardedAds.h"

namespace engine {

class ScriptedAds : public AdBackend {
 public:
  enum class Mode {
    FillAndEarn,          // loads fill, and each ad is watched to the end
    NoFill,               // loads fail with kNoFill
    ClosedWithoutReward,  // loads fill, and each ad is closed before its end
    LoadError,            // loads fail with kLoadError
  };
  static constexpr const char* kNoFill = "No fill";
  static constexpr const char* kLoadError = "Network error";

  // How the next loads and shows turn out (FillAndEarn at first).
  void SetMode(Mode mode) { mode_ = mode; }
  // The reward an ad watched to the end pays ({"Reward", 1} at first).
  void SetReward(AdReward reward) { reward_ = std::move(reward); }
  // How many loads and how many plays the service has asked for.
  int Loads() const { return loads_; }
  int Plays() const { return plays_; }

  void Load(const std::string& adUnitId, std::function<void(std::optional<std::string> error)> done) override;
  void Play(std::function<void(std::optional<AdReward> earned)> done) override;
  void Stop() override {}

 private:
  Mode mode_ = Mode::FillAndEarn;
  AdReward reward_{"Reward", 1};
  int loads_ = 0;
  int plays_ = 0;
};

}  // namespace engine
