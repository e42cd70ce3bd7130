// Particle stand-in: counts its lifetime in frame time and hides its node at the end.
#include "engine/ParticleNode.h"

#include "engine/FieldReader.h"
#include "engine/Time.h"

namespace engine {

void ParticleNode::OnEnable() { age_ = 0; }

void ParticleNode::Update() {
  age_ += Time::DeltaTime();
  if (age_ >= lifetime) GetNode()->SetActive(false);
}

void ParticleNode::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader(fields, where).Read("lifetime", lifetime);
}

}  // namespace engine
