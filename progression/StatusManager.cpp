// The hero status screen (stand-in until the status screen is built).
#include "progression/StatusManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

StatusManager* StatusManager::Inst = nullptr;

StatusManager::~StatusManager() {
  if (Inst == this) Inst = nullptr;
}

void StatusManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("StatusManager.Wake");
}

void StatusManager::Enter(bool showAb) {
  Pending::NotBuiltYet("StatusManager.Enter");
  (void)showAb;
}

void StatusManager::Close() {
  Pending::NotBuiltYet("StatusManager.Close");
}

void StatusManager::Register() { engine::Templates::RegisterComponent<StatusManager>("StatusManager"); }
