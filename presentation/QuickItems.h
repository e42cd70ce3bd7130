// One slot of the HUD's quick-item bar: a consumable from the bag, used with a tap.
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// Children: "Pic" (the item's Sprite) and "Amount" (a Label). The slot's node carries the tap's Collider and
// Button bound to "QuickItems.OnQuickClick".
class QuickItems : public engine::Component {
 public:
  ENGINE_COMPONENT(QuickItems)

  // Items of this kind are consumables, the only kind a slot uses.
  static constexpr uint8_t kConsumableKind = 9;
  // An effect of this kind changes a monster on the battle field, so it needs the adventure shown.
  static constexpr uint8_t kFieldEffectKind = 73;

  engine::Sprite* _pic = nullptr;
  engine::Label* _amount = nullptr;
  // The item id in the slot, 0 when empty.
  uint16_t ID = 0;
  // The slot's place, also its index into the save's quick-item ids.
  int32_t index = 0;

  // Finds the picture and the amount label (again in every copy).
  void Awake() override;

  // Puts an item id into slot i and redraws it (empty for 0).
  void Init(uint16_t id, int32_t i);
  // Empties the slot on screen and in the save.
  void SetUnUse();
  // Redraws the slot from the bag; an item that has run out empties it on screen and in the save.
  void Refresh();
  // A tap on the slot: an empty slot explains itself, a filled one uses its item.
  void OnQuickClick();
  // Uses the slot's consumable, asking first when the save wants it; anything else empties the slot.
  void SetItemUse();
  // Applies one unit of the item and takes it from the bag, unless its effect needs the adventure shown.
  void ConfirmUseItem();

  // Makes the slot known to templates, with its tap handler.
  static void Register();

 private:
  // Writes id into the save's slot at index when the index is one of its slots.
  void SetSavedSlot(uint16_t id) const;
};
