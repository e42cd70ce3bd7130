// The recipe book window (stand-in until the recipe book is built).
#include "forge/FBookManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

FBookManager* FBookManager::Inst = nullptr;

FBookManager::~FBookManager() {
  if (Inst == this) Inst = nullptr;
}

void FBookManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("FBookManager.Wake");
}

void FBookManager::Register() { engine::Templates::RegisterComponent<FBookManager>("FBookManager"); }
