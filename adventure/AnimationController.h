// The sprite-frame animator: an idle loop of an atlas's "_idle_NN" frames, a hit frame and a death frame.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Sprite;
}

class MonsterInst;

// Template keys: "AtlasName", "AutoPlay" (start by itself with AtlasName), "rate" (seconds per frame).
class AnimationController : public engine::Component {
 public:
  ENGINE_COMPONENT(AnimationController)

  // The frame names of the idle loop, in frame order.
  std::vector<std::string> IdleCollection;
  engine::Sprite* _Sprite = nullptr;
  float rate = 0.2f;
  float timeout = 0.0f;
  size_t Index = 0;
  bool Loop = false;
  std::string AtlasName;
  bool AutoPlay = false;

  // Finds the sprite on its own object.
  void Wake();
  // Starts the idle loop on an atlas's frames of that name (the first frame shows at the next step).
  void Init(const std::string& atlasName);
  // The same, and fits the monster's hit box to the first frame.
  void Init(const std::string& atlasName, MonsterInst& monster);
  // Shows the hit frame.
  void PlayHit();
  // Stops the loop on the death frame.
  void PlayDie();

  void Start() override;
  void Update() override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  // Fills the idle loop with the atlas frames of that name and restarts the loop.
  void CollectFrames(const std::string& atlasName);
};
