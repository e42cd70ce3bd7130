// The HUD with its function buttons (stand-in until the HUD is built).
#pragma once

#include "engine/Component.h"

class FunctionPanel : public engine::Component {
 public:
  ENGINE_COMPONENT(FunctionPanel)
  // The single FunctionPanel, published by Wake.
  static FunctionPanel* Inst;
  ~FunctionPanel() override;

  // Sets the HUD up once, during the main-scene build.
  void Wake();
  // Shows or hides the HUD.
  void ActiveFunctionPanel(bool value);

  // Makes the class known to templates.
  static void Register();
};
