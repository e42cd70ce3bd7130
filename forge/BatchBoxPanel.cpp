// The batch box opening panel (stand-in until batch boxes are built).
#include "forge/BatchBoxPanel.h"

#include "core/Pending.h"
#include "engine/Templates.h"

BatchBoxPanel* BatchBoxPanel::Inst = nullptr;

BatchBoxPanel::~BatchBoxPanel() {
  if (Inst == this) Inst = nullptr;
}

void BatchBoxPanel::Wake() {
  Inst = this;
  Pending::NotBuiltYet("BatchBoxPanel.Wake");
}

void BatchBoxPanel::Register() { engine::Templates::RegisterComponent<BatchBoxPanel>("BatchBoxPanel"); }
