// The ability upgrade panel (stand-in until the upgrades are built).
#include "progression/CommonAbility.h"

#include "core/Pending.h"
#include "engine/Templates.h"

CommonAbility* CommonAbility::Inst = nullptr;

CommonAbility::~CommonAbility() {
  if (Inst == this) Inst = nullptr;
}

void CommonAbility::Wake() {
  Inst = this;
  Pending::NotBuiltYet("CommonAbility.Wake");
}

void CommonAbility::Register() { engine::Templates::RegisterComponent<CommonAbility>("CommonAbility"); }
