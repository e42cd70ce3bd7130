// One material slot of the forge: the bag stack whose unit lies in it, its icon and its lock mark.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Vector.h"

namespace engine {
class Sprite;
}  // namespace engine

class ItemUnit;

// Its widgets are the slot's children "Pic" (the icon) and "Lock" (the lock mark). A filled slot holds
// one reserved unit of its stack (counted in the stack's TakeTemporary), never a consumed one.
class ForgingSlot : public engine::Component {
 public:
  ENGINE_COMPONENT(ForgingSlot)

  // The uid of the bag stack whose unit lies (or last lay) in the slot; 0 once emptied.
  uint64_t Uid = 0;
  // The item id in the slot; 0 means empty.
  uint16_t ID = 0;
  engine::Sprite* _sprite = nullptr;
  engine::Node* _lock = nullptr;

  // Finds the slot's icon and lock mark; the forge calls it once when it wakes.
  void Wake();
  // Whether the slot holds no unit.
  bool IsEmpty() const { return ID == 0; }
  // The slot's stack in the bag, looked up by uid; nullptr when none or when it has left the bag.
  ItemUnit* iUnit() const;
  // Whether the lock mark is shown (the slot lies beyond the usable count).
  bool IsLocked() const;
  // Lays a unit of the stack in, releasing the unit the slot held before; the caller has reserved the new one.
  void SetItem(const ItemUnit& stack);
  // Empties and unlocks the slot without touching reservations.
  void SetEmpty();
  // Shows the lock mark (true) or the icon (false).
  void SetLock(bool value);
  // Releases the slot's reserved unit and marks the slot empty; the icon stays until SetEmpty.
  void BackAmount();
  // Releases the slot's unit and takes it out of the bag for good, then empties the slot.
  void UseItem();
  // Whether a world point lies within the slot's tap square.
  bool IsInClickRange(engine::Vec3 point) const;

  // Makes the slot known to templates.
  static void Register();

 private:
  // Releases one reserved unit of the slot's stack; a stack that left the bag or holds no reservation is logged.
  void ReleaseUnit() const;
  // Redraws the open bag window after a reservation changed.
  static void RefreshBag();
};
