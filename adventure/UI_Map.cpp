// The stage map screen (stand-in until the map is built).
#include "adventure/UI_Map.h"

#include "core/Pending.h"
#include "engine/Templates.h"

UI_Map* UI_Map::Inst = nullptr;

UI_Map::~UI_Map() {
  if (Inst == this) Inst = nullptr;
}

void UI_Map::Wake() {
  Inst = this;
  Pending::NotBuiltYet("UI_Map.Wake");
}

void UI_Map::Register() { engine::Templates::RegisterComponent<UI_Map>("UI_Map"); }
