// Offline earnings (stand-in until offline earnings are built).
#pragma once

#include "engine/Component.h"

class OfflineGet : public engine::Component {
 public:
  ENGINE_COMPONENT(OfflineGet)
  // The single OfflineGet, published by Wake.
  static OfflineGet* Inst;
  ~OfflineGet() override;

  // Sets the offline earnings button up, when the adventure is created.
  void Wake();
  // Asks the server for the minutes away and credits the earnings.
  void Check();

  // Makes the class known to templates.
  static void Register();
};
