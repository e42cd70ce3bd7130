// The quest board screen (stand-in until the quest board is built).
#pragma once

#include "engine/Component.h"

class UI_Quest : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Quest)
  // The single UI_Quest, published by Wake.
  static UI_Quest* Inst;
  ~UI_Quest() override;

  // Sets the quest board up once, during the main-scene build.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
