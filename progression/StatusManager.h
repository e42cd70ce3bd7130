// The hero status screen (stand-in until the status screen is built).
#pragma once

#include "engine/Component.h"

class StatusManager : public engine::Component {
 public:
  ENGINE_COMPONENT(StatusManager)
  // The single StatusManager, published by Wake.
  static StatusManager* Inst;
  ~StatusManager() override;

  // Sets the status screen up once, from the overlay's wake.
  void Wake();
  // Opens or redraws the status screen, with the ability page when showAb is set.
  void Enter(bool showAb);
  // Closes the status screen.
  void Close();

  // Makes the class known to templates.
  static void Register();
};
