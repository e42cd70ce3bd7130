// The adventure screen (stand-in until the battle is built).
#pragma once

#include "engine/Component.h"

class UI_Adventure : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Adventure)
  // The single adventure screen; it publishes itself when created.
  static UI_Adventure* Inst;
  ~UI_Adventure() override;
  void Awake() override;

  // Starts the battle on the shown adventure.
  void Enter();

  // Makes the class known to templates.
  static void Register();
};
