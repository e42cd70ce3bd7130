// One cell of the bag grid: shows a stack's icon, units, enhance level, marks, quality and frame.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Vector.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ItemUnit;

// Its widgets are the children of the cell template "UIPrefab/ItemSlots": "Pic", "Amount", "Ehance",
// "Lock", "Equip" (with its label "Tag"), "Quality" and "Outline".
class ItemSlot : public engine::Component {
 public:
  ENGINE_COMPONENT(ItemSlot)

  // The item uid of the stack shown; 0 for an empty cell.
  uint64_t UID = 0;
  // The item id of the stack shown.
  uint16_t ID = 0;
  engine::Sprite* pic = nullptr;
  engine::Label* Amount = nullptr;
  engine::Label* Ehance = nullptr;
  engine::Node* Lock = nullptr;
  engine::Node* Equip = nullptr;
  engine::Label* Tag = nullptr;
  engine::Label* Quality = nullptr;
  engine::Sprite* Outline = nullptr;
  engine::Node* trans = nullptr;
  engine::Node* gobj = nullptr;

  // Finds the cell's own node and widgets; the bag window calls it once when it creates the cell.
  void Wake();
  // Shows a stack; a non-zero difY also shows the cell only inside the culling band around that height.
  void Init(const ItemUnit& Iu, float difY);
  // Shows or hides the cell, touching the node only when its state changes.
  void SetActive(bool value);
  // Shows or hides the worn mark, touching the node only when its state changes.
  void SetEquipActive(bool value);
  // Shows or hides the lock mark, touching the node only when its state changes.
  void SetLockActive(bool value);
  // Whether the cell's node is shown.
  bool IsActive() const;
  // The cell's stack in the bag, or nullptr when its uid has left the bag.
  ItemUnit* iUnit() const;
  // Clears the uid and empties the icon and the amount label.
  void SetEmpty();
  // Draws the cell's stack again in place (visibility unchanged); an empty cell is logged and left.
  void Refresh();

  // Whether a world point lies within the cell's tap range.
  bool IsInClickRange(engine::Vec3 Dragpos) const;
  // The distance from the cell to a world point.
  float GetMagnitude(engine::Vec3 Dragpos) const;
  // Whether the cell lies within the culling band around a world height.
  bool CheckVerticle(float y) const;
  // Whether the cell lies within the band around the screen's vertical centre line.
  bool CheckHorizon() const;

  // Makes the cell known to templates.
  static void Register();
};
