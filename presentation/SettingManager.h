// The settings panel (stand-in until the settings are built).
#pragma once

#include "engine/Component.h"

class SettingManager : public engine::Component {
 public:
  ENGINE_COMPONENT(SettingManager)
  // The single SettingManager, published by Wake.
  static SettingManager* Inst;
  ~SettingManager() override;

  // Sets the settings panel up once, from the overlay's wake.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
