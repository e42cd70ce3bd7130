// One material slot of the forge: laying a unit in, releasing it, consuming it and the slot's tap square.
#include "forge/ForgingSlot.h"

#include <cmath>
#include <string>

#include "core/GameMain.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "forge/ItemManager.h"
#include "forge/ItemUnit.h"

namespace {

// Half the side of a slot's tap square, in world units.
constexpr float kClickRange = 0.1f;

}  // namespace

// Finds both widgets once. A missing child is logged and leaves its pointer null, which the other
// methods test, so the slot still tracks its unit without a picture.
void ForgingSlot::Wake() {
  engine::Node* pic = Find("Pic");
  _sprite = pic != nullptr ? pic->GetComponent<engine::Sprite>() : nullptr;
  _lock = Find("Lock");
  if (_sprite == nullptr || _lock == nullptr) engine::Log::Error("ForgingSlot: missing Pic or Lock in " + GetNode()->Path());
}

bool ForgingSlot::IsLocked() const { return _lock != nullptr && _lock->ActiveSelf(); }

// The uid is looked up afresh on each call rather than a pointer being kept, because the stack can
// leave the bag between calls.
ItemUnit* ForgingSlot::iUnit() const {
  if (Uid == 0 || GameMain::Inst == nullptr) return nullptr;
  return GameMain::Inst->ItemPack.Find(Uid);
}

void ForgingSlot::SetItem(const ItemUnit& stack) {
  if (!IsEmpty()) {
    // The old unit must go back before Uid is overwritten, since ReleaseUnit finds the stack
    // through Uid.
    ReleaseUnit();
    RefreshBag();
  }
  Uid = stack.Uid();
  ID = stack.ID();
  if (_sprite != nullptr) {
    _sprite->SetSpriteName(stack.Art());
    _sprite->GetNode()->SetActive(true);
  }
}

void ForgingSlot::SetEmpty() {
  ID = 0;
  Uid = 0;
  if (_sprite != nullptr) _sprite->SetSpriteName("");
  SetLock(false);
}

void ForgingSlot::SetLock(bool value) {
  if (_lock != nullptr) _lock->SetActive(value);
  if (_sprite != nullptr) _sprite->GetNode()->SetActive(!value);
}

// ID is cleared but Uid stays, so a second call stops at IsEmpty and cannot release the same
// reservation twice.
void ForgingSlot::BackAmount() {
  if (IsEmpty()) return;
  ReleaseUnit();
  ID = 0;
}

void ForgingSlot::UseItem() {
  if (!IsEmpty()) {
    uint64_t uid = Uid;
    // The reservation is returned before the unit is consumed. A stack of 3 with 1 reserved
    // becomes 3 with 0, then 2 with 0, so its free count is 2 both before and after.
    BackAmount();
    if (ItemManager::Inst != nullptr) {
      ItemManager::Inst->UseItem(uid);
    } else {
      engine::Log::Error("ForgingSlot.UseItem: no bag to take the unit from, UID:" + std::to_string(uid));
    }
  }
  SetEmpty();
}

bool ForgingSlot::IsInClickRange(engine::Vec3 point) const {
  engine::Vec3 centre = GetNode()->WorldPosition();
  // Only x and y are compared, and a point exactly on the edge is outside.
  return std::fabs(point.x - centre.x) < kClickRange && std::fabs(point.y - centre.y) < kClickRange;
}

void ForgingSlot::ReleaseUnit() const {
  ItemUnit* stack = iUnit();
  // A free count is stored minus reserved, so a reservation is never released below zero.
  if (stack == nullptr || stack->TakeTemporary == 0) {
    engine::Log::Error("ForgingSlot: no reserved unit to release, UID:" + std::to_string(Uid));
    return;
  }
  --stack->TakeTemporary;
}

void ForgingSlot::RefreshBag() {
  if (ItemManager::Inst != nullptr) ItemManager::Inst->QuickRefresh();
}

void ForgingSlot::Register() { engine::Templates::RegisterComponent<ForgingSlot>("ForgingSlot"); }
