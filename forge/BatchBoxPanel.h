// The batch box opening panel (stand-in until batch boxes are built).
#pragma once

#include "engine/Component.h"

class BatchBoxPanel : public engine::Component {
 public:
  ENGINE_COMPONENT(BatchBoxPanel)
  // The single BatchBoxPanel, published by Wake.
  static BatchBoxPanel* Inst;
  ~BatchBoxPanel() override;

  // Sets the batch box panel up once, from the overlay's wake.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
