// The collection book window (stand-in until the collection book is built).
#include "forge/IllustrationManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

IllustrationManager* IllustrationManager::Inst = nullptr;

IllustrationManager::~IllustrationManager() {
  if (Inst == this) Inst = nullptr;
}

void IllustrationManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("IllustrationManager.Wake");
}

void IllustrationManager::Register() { engine::Templates::RegisterComponent<IllustrationManager>("IllustrationManager"); }
