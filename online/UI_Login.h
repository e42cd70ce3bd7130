// The title screen (stand-in until the title is built): it hands straight over to the main scene.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

class UI_Login : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Login)
  // The single title screen, published by WakeLogin.
  static UI_Login* Inst;
  ~UI_Login() override;

  // Starts the title once per app run; until the title is built it logs in on the next frame.
  void WakeLogin();

  // Makes the class known to templates.
  static void Register();

 private:
  engine::Routine LoginNextFrame();
  bool woken_ = false;
};
