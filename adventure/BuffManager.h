// The battle buffs (stand-in until the buffs are built).
#pragma once

#include "engine/Component.h"

class BuffManager : public engine::Component {
 public:
  ENGINE_COMPONENT(BuffManager)
  // The single BuffManager, published by Wake.
  static BuffManager* Inst;
  ~BuffManager() override;

  // Sets the buff icons up once, from the HUD's wake.
  void Wake();
  // Advances the buff timers by one frame.
  void DoUpdate();

  // Makes the class known to templates.
  static void Register();
};
