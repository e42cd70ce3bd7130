// The market screen (stand-in until the market is built).
#pragma once

#include "engine/Component.h"

class UI_Market : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Market)
  // The single UI_Market, published by Wake.
  static UI_Market* Inst;
  ~UI_Market() override;

  // Sets the market up once, during the main-scene build.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
