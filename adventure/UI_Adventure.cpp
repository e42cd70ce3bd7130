// The adventure screen (stand-in until the battle is built).
#include "adventure/UI_Adventure.h"

#include "core/Pending.h"
#include "engine/Templates.h"

UI_Adventure* UI_Adventure::Inst = nullptr;

UI_Adventure::~UI_Adventure() {
  if (Inst == this) Inst = nullptr;
}

void UI_Adventure::Awake() {
  if (Inst == nullptr) Inst = this;
}

void UI_Adventure::Enter() { Pending::NotBuiltYet("UI_Adventure.Enter"); }

void UI_Adventure::Register() { engine::Templates::RegisterComponent<UI_Adventure>("UI_Adventure"); }
