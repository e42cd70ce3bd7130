// The main screen (stand-in until the main screen is built).
#pragma once

#include <string>
#include "engine/Component.h"

class UI_Main : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Main)
  // The single UI_Main, published by Wake.
  static UI_Main* Inst;
  ~UI_Main() override;

  // Sets the main screen up once, during the main-scene build.
  void Wake();
  // Takes the mail check's reply and marks new mail.
  void CheckHasMail(const std::string& reply);

  // Makes the class known to templates.
  static void Register();
};
