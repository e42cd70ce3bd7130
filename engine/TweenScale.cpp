// Scale tweens: the node's local scale.
#include "engine/TweenScale.h"

#include "engine/FieldReader.h"

namespace engine {

// Blends each axis of the scale linearly without clamping factor: 1.5 between scales 1 and 2 gives
// 2.5. No node, no effect.
void TweenScale::Apply(float factor) {
  if (GetNode()) GetNode()->SetLocalScale(from + (to - from) * factor);
}

void TweenScale::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Tween::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("from", from);
  r.Read("to", to);
}

}  // namespace engine
