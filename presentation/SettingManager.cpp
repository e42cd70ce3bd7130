// The settings panel (stand-in until the settings are built).
#include "presentation/SettingManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

SettingManager* SettingManager::Inst = nullptr;

SettingManager::~SettingManager() {
  if (Inst == this) Inst = nullptr;
}

void SettingManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("SettingManager.Wake");
}

void SettingManager::Register() { engine::Templates::RegisterComponent<SettingManager>("SettingManager"); }
