// The recipe book window (stand-in until the recipe book is built).
#pragma once

#include "engine/Component.h"

class FBookManager : public engine::Component {
 public:
  ENGINE_COMPONENT(FBookManager)
  // The single FBookManager, published by Wake.
  static FBookManager* Inst;
  ~FBookManager() override;

  // Sets the recipe book up once, from the overlay's wake.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
