// The market screen (stand-in until the market is built).
#include "progression/UI_Market.h"

#include "core/Pending.h"
#include "engine/Templates.h"

UI_Market* UI_Market::Inst = nullptr;

UI_Market::~UI_Market() {
  if (Inst == this) Inst = nullptr;
}

void UI_Market::Wake() {
  Inst = this;
  Pending::NotBuiltYet("UI_Market.Wake");
}

void UI_Market::Register() { engine::Templates::RegisterComponent<UI_Market>("UI_Market"); }
