// Atlases as sprite-name lists, loaded once by name.
#include "engine/Atlas.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
// Loads sprite-name lists from JSON and shares one immutable atlas per name. Load answers from
// this map when it can; otherwise it reads, checks and stores the file. Only successes are stored,
// so a failed name is read and logged again on the next request.
std::map<std::string, std::shared_ptr<const Atlas>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Atlas>> cache;
  return cache;
}
}  // namespace

Atlas::Atlas(std::string name, std::vector<std::string> sprites) : name_(std::move(name)), sprites_(std::move(sprites)) {
  // Fills from the member, as the parameter has already been moved from. A repeated name counts
  // twice in the list but once here.
  lookup_.insert(sprites_.begin(), sprites_.end());
}

std::shared_ptr<const Atlas> Atlas::Load(const std::string& name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const std::string path = "Atlas/" + name + ".json";
  auto text = Resources::ReadText(path);
  if (!text) {
    Log::Error("Atlas not found: " + path);
    return nullptr;
  }
  // With exceptions off, malformed text yields a discarded value, which the array check below
  // rejects.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_object() && json.contains("sprites")) json = json["sprites"];
  if (!json.is_array()) {
    Log::Error("Atlas " + path + " is not a list of sprite names");
    return nullptr;
  }
  std::vector<std::string> sprites;
  for (auto& entry : json) {
    if (entry.is_string())
      sprites.push_back(entry.get<std::string>());
    else
      Log::Error("Atlas " + path + ": a sprite name is not text; skipped");
  }
  auto atlas = std::make_shared<const Atlas>(name, std::move(sprites));
  cache[name] = atlas;
  return atlas;
}

// Atlases still held by callers stay alive through their shared pointers.
void Atlas::ClearCache() { Cache().clear(); }

}  // namespace engine
