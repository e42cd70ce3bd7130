// The battle buffs (stand-in until the buffs are built).
#include "adventure/BuffManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

// Publishes the buff component through Inst, from Wake until its destruction.
BuffManager* BuffManager::Inst = nullptr;

BuffManager::~BuffManager() {
  // Destroying an older instance must not clear the pointer a newer one has set.
  if (Inst == this) Inst = nullptr;
}

void BuffManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("BuffManager.Wake");
}

void BuffManager::DoUpdate() {
  Pending::NotBuiltYet("BuffManager.DoUpdate");
}

void BuffManager::Register() { engine::Templates::RegisterComponent<BuffManager>("BuffManager"); }
