// A body that flies under gravity from a start velocity (floating damage numbers, drops).
#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"

namespace engine {

// Moves its node in world units every frame; gravity pulls down by kGravity times gravityScale.
class BallisticBody : public Component {
 public:
  ENGINE_COMPONENT(BallisticBody)

  static constexpr float kGravity = 9.81f;

  float gravityScale = 1;
  // Current velocity in world units per second.
  Vec3 velocity{};
  // Whether the body moves (a kinematic body stays where it is put).
  bool simulated = true;

  void Update() override;
  // Template keys: "gravityScale", "velocity" [x, y, z], "simulated".
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
};

}  // namespace engine
