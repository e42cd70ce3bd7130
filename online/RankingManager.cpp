// The ranking board (stand-in until the ranking is built).
#include "online/RankingManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

RankingManager* RankingManager::Inst = nullptr;

RankingManager::~RankingManager() {
  if (Inst == this) Inst = nullptr;
}

void RankingManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("RankingManager.Wake");
}

void RankingManager::SendData() {
  Pending::NotBuiltYet("RankingManager.SendData");
}

void RankingManager::Register() { engine::Templates::RegisterComponent<RankingManager>("RankingManager"); }
