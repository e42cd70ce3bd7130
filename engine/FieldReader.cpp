// Typed reading of template fields with logged errors.
#include "engine/FieldReader.h"

#include <cmath>
#include <limits>

#include "engine/Log.h"

namespace engine {

// Each Read finds its key, checks the JSON type and, for numbers, the range, then converts. An
// absent key returns false silently, while a bad value is reported here with the place given at
// construction. The reader holds only references to the fields and the place, so both must outlive
// it.
void FieldReader::Bad(const char* key, const char* expected) const {
  Log::Error(where_ + ": field \"" + key + "\" must be " + expected);
}

bool FieldReader::Read(const char* key, bool& out) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return false;
  if (!it->is_boolean()) return Bad(key, "true or false"), false;
  out = it->get<bool>();
  return true;
}

bool FieldReader::Read(const char* key, int& out) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return false;
  if (!it->is_number()) return Bad(key, "a number"), false;
  double v = it->get<double>();
  // Checked as a double before the cast, because converting an out-of-range value to int is
  // undefined behaviour.
  if (!std::isfinite(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return Bad(key, "a 32-bit integer"), false;
  // Drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
  out = static_cast<int>(v);
  return true;
}

bool FieldReader::Read(const char* key, float& out) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return false;
  if (!it->is_number()) return Bad(key, "a number"), false;
  double v = it->get<double>();
  // A value such as 1e39 fits a double but not a float, so it is refused before the cast.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return Bad(key, "a finite number"), false;
  out = static_cast<float>(v);
  return true;
}

bool FieldReader::Read(const char* key, std::string& out) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return false;
  if (!it->is_string()) return Bad(key, "a string"), false;
  out = it->get<std::string>();
  return true;
}

namespace {
// The out array needs room for maxCount floats. A failure may leave it partly filled, as [1, "x"]
// does, so callers pass a local array and copy it only on success.
bool Numbers(const nlohmann::json& j, size_t minCount, size_t maxCount, float* out) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    double v = j[i].get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out[i] = static_cast<float>(v);
  }
  return true;
}
}  // namespace

bool FieldReader::Read(const char* key, Vec2& out) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return false;
  float v[2];
  if (!Numbers(*it, 2, 2, v)) return Bad(key, "[x, y]"), false;
  out = {v[0], v[1]};
  return true;
}

bool FieldReader::Read(const char* key, Vec3& out) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return false;
  // The zeros supply a missing z: [3, 4] reads as (3, 4, 0).
  float v[3] = {0, 0, 0};
  if (!Numbers(*it, 2, 3, v)) return Bad(key, "[x, y, z]"), false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool FieldReader::Read(const char* key, Color& out) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return false;
  if (it->is_string()) {
    std::string hex = it->get<std::string>();
    // A string that does not parse falls through to the shared error at the end.
    if (Color::FromHex(hex.data(), static_cast<int>(hex.size()), out)) return true;
  } else {
    // The ones make alpha optional: [1, 0, 0] gives an opaque red.
    float v[4] = {1, 1, 1, 1};
    if (Numbers(*it, 3, 4, v)) {
      out = {v[0], v[1], v[2], v[3]};
      return true;
    }
  }
  Bad(key, "\"RRGGBB\", \"RRGGBBAA\" or [r, g, b, a]");
  return false;
}

bool FieldReader::Read(const char* key, std::vector<std::string>& out) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return false;
  if (it->is_string()) {
    out = {it->get<std::string>()};
    return true;
  }
  if (!it->is_array()) return Bad(key, "a string or a list of strings"), false;
  // Gathered in a local list so that a bad element halfway leaves the target untouched. An empty
  // array is valid and empties the target.
  std::vector<std::string> values;
  for (auto& v : *it) {
    if (!v.is_string()) return Bad(key, "a string or a list of strings"), false;
    values.push_back(v.get<std::string>());
  }
  out = std::move(values);
  return true;
}

}  // namespace engine
