// A particle effect stand-in: shown, it lives for its time and then switches its node off.
#pragma once

#include "engine/Component.h"

namespace engine {

// Template key: "lifetime".
class ParticleNode : public Component {
 public:
  ENGINE_COMPONENT(ParticleNode)

  // Seconds the effect plays after its node is shown.
  float lifetime = 1;

  // Seconds played since the node was last shown.
  float Age() const { return age_; }
  // Whether the effect is still within its lifetime.
  bool Alive() const { return age_ < lifetime; }

  void OnEnable() override;
  void Update() override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  float age_ = 0;
};

}  // namespace engine
