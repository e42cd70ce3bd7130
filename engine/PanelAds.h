// The ad back end of this platform, which has no ad network: a "reward video" panel with a countdown.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/HostHandle.h"
#include "engine/RewardedAds.h"

namespace engine {

class Node;
class RewardVideoPanel;

// Every load fills. Playing an ad puts the panel "Reward Video" over everything (a top-level node kept across
// scenes, a full-screen backdrop that takes every tap, a title, a countdown and "Reward Video/Close"): watched
// for kSeconds of game time it earns the reward, closed early or destroyed it earns nothing.
class PanelAds : public AdBackend {
 public:
  static constexpr float kSeconds = 5;
  static constexpr const char* kPanelName = "Reward Video";

  // A back end whose ads pay this reward.
  explicit PanelAds(AdReward reward = {"Reward", 1});
  // Removes a panel still on screen.
  ~PanelAds() override;
  PanelAds(const PanelAds&) = delete;
  PanelAds& operator=(const PanelAds&) = delete;

  void Load(const std::string& adUnitId, std::function<void(std::optional<std::string> error)> done) override;
  void Play(std::function<void(std::optional<AdReward> earned)> done) override;
  void Stop() override;

 private:
  AdReward reward_;
  RewardVideoPanel* panel_ = nullptr;  // used only while panelLife_ holds
  HostHandle panelLife_;
};

}  // namespace engine
