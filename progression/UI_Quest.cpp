// The quest board screen (stand-in until the quest board is built).
#include "progression/UI_Quest.h"

#include "core/Pending.h"
#include "engine/Templates.h"

UI_Quest* UI_Quest::Inst = nullptr;

UI_Quest::~UI_Quest() {
  if (Inst == this) Inst = nullptr;
}

void UI_Quest::Wake() {
  Inst = this;
  Pending::NotBuiltYet("UI_Quest.Wake");
}

void UI_Quest::Register() { engine::Templates::RegisterComponent<UI_Quest>("UI_Quest"); }
