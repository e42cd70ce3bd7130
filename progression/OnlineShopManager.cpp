// The ad shop (stand-in until the ad shop is built).
#include "progression/OnlineShopManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

OnlineShopManager* OnlineShopManager::Inst = nullptr;

OnlineShopManager::~OnlineShopManager() {
  if (Inst == this) Inst = nullptr;
}

void OnlineShopManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("OnlineShopManager.Wake");
}

void OnlineShopManager::Register() { engine::Templates::RegisterComponent<OnlineShopManager>("OnlineShopManager"); }
