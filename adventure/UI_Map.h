// The stage map screen (stand-in until the map is built).
#pragma once

#include "engine/Component.h"

class UI_Map : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Map)
  // The single UI_Map, published by Wake.
  static UI_Map* Inst;
  ~UI_Map() override;

  // Builds the map once, during the main-scene build.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
