// The HUD with its function buttons (stand-in until the HUD is built).
#include "presentation/FunctionPanel.h"

#include "core/Pending.h"
#include "engine/Templates.h"

FunctionPanel* FunctionPanel::Inst = nullptr;

FunctionPanel::~FunctionPanel() {
  if (Inst == this) Inst = nullptr;
}

void FunctionPanel::Wake() {
  Inst = this;
  Pending::NotBuiltYet("FunctionPanel.Wake");
}

void FunctionPanel::ActiveFunctionPanel(bool value) {
  Pending::NotBuiltYet("FunctionPanel.ActiveFunctionPanel");
  (void)value;
}

void FunctionPanel::Register() { engine::Templates::RegisterComponent<FunctionPanel>("FunctionPanel"); }
