// Reads a component's template fields from JSON with type checks; a bad value is logged and skipped.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Vector.h"

namespace engine {

// Each Read leaves the target unchanged and returns false when the key is absent; a present key
// of the wrong type is logged as an error naming the template place.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, const std::string& where) : fields_(fields), where_(where) {}

  bool Read(const char* key, bool& out) const;
  bool Read(const char* key, int& out) const;
  bool Read(const char* key, float& out) const;
  bool Read(const char* key, std::string& out) const;
  // [x, y]
  bool Read(const char* key, Vec2& out) const;
  // [x, y, z] (z optional)
  bool Read(const char* key, Vec3& out) const;
  // "RRGGBB" or "RRGGBBAA", or [r, g, b, a] with channels 0..1
  bool Read(const char* key, Color& out) const;
  // One string or a list of strings.
  bool Read(const char* key, std::vector<std::string>& out) const;

 private:
  void Bad(const char* key, const char* expected) const;
  const nlohmann::json& fields_;
  const std::string& where_;
};

}  // namespace engine
