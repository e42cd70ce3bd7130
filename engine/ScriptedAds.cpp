// The scripted ad back end: answers at once; the service delivers the answers a frame later.
#include "engine/ScriptedAds.h"

namespace engine {

void ScriptedAds::Load(const std::string&, std::function<void(std::optional<std::string> error)> done) {
  ++loads_;
  if (mode_ == Mode::NoFill) return done(kNoFill);
  if (mode_ == Mode::LoadError) return done(kLoadError);
  done(std::nullopt);
}

void ScriptedAds::Play(std::function<void(std::optional<AdReward> earned)> done) {
  ++plays_;
  done(mode_ == Mode::FillAndEarn ? std::optional<AdReward>(reward_) : std::nullopt);
}

}  // namespace engine
