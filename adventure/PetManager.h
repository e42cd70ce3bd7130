// The pet list and feeding window (stand-in until the pets are built).
#pragma once

#include "engine/Component.h"

class PetManager : public engine::Component {
 public:
  ENGINE_COMPONENT(PetManager)
  // The single PetManager, published by PWake.
  static PetManager* Inst;
  ~PetManager() override;

  // Sets the pet window up once, from the overlay's wake.
  void PWake();

  // Makes the class known to templates.
  static void Register();
};
