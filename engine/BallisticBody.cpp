// Ballistic body: velocity under scaled gravity, integrated in world units each frame.
#include "engine/BallisticBody.h"

#include "engine/FieldReader.h"
#include "engine/Time.h"

namespace engine {

void BallisticBody::Update() {
  if (!simulated) return;
  float dt = Time::DeltaTime();
  velocity.y -= kGravity * gravityScale * dt;
  Node* node = GetNode();
  node->SetWorldPosition(node->WorldPosition() + velocity * dt);
}

void BallisticBody::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("gravityScale", gravityScale);
  r.Read("velocity", velocity);
  r.Read("simulated", simulated);
}

}  // namespace engine
