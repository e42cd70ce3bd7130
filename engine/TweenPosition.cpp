// Position tweens: the node's local position.
#include "engine/TweenPosition.h"

#include "engine/FieldReader.h"

namespace engine {

// Places the node on the straight line between the two ends: factor 0 gives from, 0.5 the
// midpoint; without a node, nothing happens.
void TweenPosition::Apply(float factor) {
  if (GetNode()) GetNode()->SetLocalPosition(from + (to - from) * factor);
}

void TweenPosition::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Tween::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("from", from);
  r.Read("to", to);
}

}  // namespace engine
