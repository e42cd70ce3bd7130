// The pet list and feeding window (stand-in until the pets are built).
#include "adventure/PetManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

PetManager* PetManager::Inst = nullptr;

PetManager::~PetManager() {
  if (Inst == this) Inst = nullptr;
}

void PetManager::PWake() {
  Inst = this;
  Pending::NotBuiltYet("PetManager.PWake");
}

void PetManager::Register() { engine::Templates::RegisterComponent<PetManager>("PetManager"); }
