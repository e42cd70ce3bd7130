// A named list of sprite names, read from assets/Atlas/<name>.json (a JSON array of names).
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Atlas {
 public:
  Atlas(std::string name, std::vector<std::string> sprites);

  // Loads "Atlas/<name>" through Resources (cached); nullptr (logged) when missing or malformed.
  static std::shared_ptr<const Atlas> Load(const std::string& name);
  // Forgets every cached atlas (tests, or after the resource roots change).
  static void ClearCache();

  const std::string& Name() const { return name_; }
  // Whether the atlas holds a sprite of this name.
  bool HasSprite(const std::string& sprite) const { return lookup_.count(sprite) != 0; }
  // How many sprites the atlas holds.
  int Count() const { return static_cast<int>(sprites_.size()); }
  // The sprite names in file order.
  const std::vector<std::string>& Sprites() const { return sprites_; }

 private:
  std::string name_;
  std::vector<std::string> sprites_;
  std::unordered_set<std::string> lookup_;
};

}  // namespace engine
