// The ability upgrade panel (stand-in until the upgrades are built).
#pragma once

#include "engine/Component.h"

class CommonAbility : public engine::Component {
 public:
  ENGINE_COMPONENT(CommonAbility)
  // The single CommonAbility, published by Wake.
  static CommonAbility* Inst;
  ~CommonAbility() override;

  // Sets the upgrade panel up once, from the overlay's wake.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
