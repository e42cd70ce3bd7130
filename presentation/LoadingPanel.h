// The loading screen's picture row of the player's owned characters, and a random monster on request.
#pragma once

#include "engine/Component.h"

namespace engine {
class Grid;
}
class AnimationController;

// The row is the child "Grid" and the monster the child "Monster" (a sprite with an AnimationController).
class LoadingPanel : public engine::Component {
 public:
  ENGINE_COMPONENT(LoadingPanel)
  // The texture path of a character's figure, followed by the character id.
  static constexpr const char* kCharacterPrefix = "Character/ch_";

  engine::Grid* _grid = nullptr;
  AnimationController* _anim = nullptr;

  // Finds the row and the monster.
  void Awake() override;
  // Fills the row with a figure of each owned character ("ch_" + id, a texture the size of a grid cell), in the
  // order they were gained, leaving out any character without a figure picture.
  void Start() override;
  // Shows a random monster of class 0 with its atlas and starts its animation.
  void RanMonster();

  // Makes the class known to templates.
  static void Register();
};
