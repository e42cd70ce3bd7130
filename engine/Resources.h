// Built-in resources read by path (text, bytes), from a list of asset roots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every built-in resource is read through ReadBytes, so that a phone build can serve them from
// its app package instead of the assets folder. Paths are relative, "/"-separated plain segments
// ("UIPrefab/UI_Main.json"); empty, "." and ".." segments, "\\", ":" and a leading "/" are refused
// (logged). The roots are searched in order: by default the build's assets, then the source assets.
class Resources {
 public:
  // The bytes of a resource: the exact path, else the path with ".json", ".bytes" or ".txt"
  // added; nullopt when no root holds it (not logged: callers decide whether that is an error).
  static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path);
  // The same, as text.
  static std::optional<std::string> ReadText(std::string_view path);
  // Whether some root holds the resource (same lookup as ReadBytes).
  static bool Exists(std::string_view path);

  // Replaces the list of roots searched (tests point it at fixtures).
  static void SetRoots(std::vector<std::string> roots);
  static const std::vector<std::string>& Roots();
  // Back to the default roots: FORGE_BUILD_ASSETS, then FORGE_SOURCE_ASSETS.
  static void ResetRoots();
  // Whether a resource path is acceptable.
  static bool IsValidPath(std::string_view path);
};

}  // namespace engine
