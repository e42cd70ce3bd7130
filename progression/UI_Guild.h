// The guild hall screen (stand-in until the guild hall is built).
#pragma once

#include "engine/Component.h"

class UI_Guild : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Guild)
  // The single UI_Guild, published by Wake.
  static UI_Guild* Inst;
  ~UI_Guild() override;

  // Sets the guild hall up once, during the main-scene build.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
