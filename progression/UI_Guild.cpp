// The guild hall screen (stand-in until the guild hall is built).
#include "progression/UI_Guild.h"

#include "core/Pending.h"
#include "engine/Templates.h"

UI_Guild* UI_Guild::Inst = nullptr;

UI_Guild::~UI_Guild() {
  if (Inst == this) Inst = nullptr;
}

void UI_Guild::Wake() {
  Inst = this;
  Pending::NotBuiltYet("UI_Guild.Wake");
}

void UI_Guild::Register() { engine::Templates::RegisterComponent<UI_Guild>("UI_Guild"); }
