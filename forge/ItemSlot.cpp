// One cell of the bag grid: drawing a stack and the geometric tests of the scrolling list.
#include "forge/ItemSlot.h"

#include <cmath>

#include "core/ColorStr.h"
#include "core/GameMain.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "forge/ItemUnit.h"

namespace {

constexpr uint8_t kWeapon = 1;
constexpr uint8_t kAccessory = 3;
constexpr uint8_t kForgingBook = 7;
// A cooking book's WeaponType; its result is recorded among the dishes, not the recipes.
constexpr uint8_t kCookingBook = 5;
constexpr const char* kEquipedTag = "[00FF00]Equiped[-]";
constexpr const char* kNewTag = "[FFFF00]New[-]";
// Half the side of a cell's tap square and the half height of the culling band, in world units.
constexpr float kClickRange = 0.09f;
constexpr float kCullingBand = 1.5f;

void SetText(engine::Label* label, const std::string& text) {
  if (label != nullptr) label->SetText(text);
}

// Whether the result of a forging book is already in its record book.
bool BookKnown(const ItemUnit& book) {
  if (GameMain::Inst == nullptr) return false;
  uint16_t result = book.IData().Cri;
  if (book.WeaponType() == kCookingBook) return GameMain::Inst->Illus_Food.Contains(result);
  return GameMain::Inst->FormulaSaves.Contains(result);
}

}  // namespace

void ItemSlot::Wake() {
  gobj = GetNode();
  trans = gobj;
  // A cloned cell copies the pointers of the cell it came from, so every widget is found again here.
  auto widget = [this]<class T>(const char* path, T*& out) {
    engine::Node* child = gobj->Find(path);
    out = child != nullptr ? child->GetComponent<T>() : nullptr;
    if (out == nullptr) engine::Log::Error(std::string("ItemSlot: missing ") + path + " in " + gobj->Path());
  };
  widget("Pic", pic);
  widget("Amount", Amount);
  widget("Ehance", Ehance);
  widget("Equip/Tag", Tag);
  widget("Quality", Quality);
  widget("Outline", Outline);
  Lock = gobj->Find("Lock");
  Equip = gobj->Find("Equip");
  if (Lock == nullptr || Equip == nullptr) engine::Log::Error("ItemSlot: missing Lock or Equip in " + gobj->Path());
}

void ItemSlot::Init(const ItemUnit& Iu, float difY) {
  UID = Iu.Uid();
  ID = Iu.ID();
  const ItemData& row = Iu.IData();
  if (pic != nullptr) pic->SetSpriteName(row.Art2D);
  if (difY != 0) SetActive(CheckVerticle(difY));

  // Every stored unit reserved (or, after a repair, more than every unit) reads as a red zero.
  bool allReserved = Iu.TakeTemporary >= Iu.Ability.Amount;
  SetText(Amount, (allReserved ? "[FF0000]x" : "x") + std::to_string(Iu.Amount()));
  SetLockActive(Iu.IsLocked());
  SetEquipActive(Iu.Isequiped());
  if (Iu.Isequiped()) SetText(Tag, kEquipedTag);
  SetText(Ehance, Iu.EnhanceStr());

  if (row.Kind >= kWeapon && row.Kind <= kAccessory) {
    SetText(Quality, ItemUnit::ComputeQuality(Iu.Ability.BonusRate));
  } else {
    SetText(Quality, "");
    if (row.Kind == kForgingBook && !BookKnown(Iu)) {
      SetEquipActive(true);
      SetText(Tag, kNewTag);
    }
  }
  if (Outline != nullptr) Outline->SetColor(ColorStr::GetItemOutlineColor(row.Lv));
}

void ItemSlot::SetActive(bool value) {
  if (gobj != nullptr && gobj->ActiveSelf() != value) gobj->SetActive(value);
}

void ItemSlot::SetEquipActive(bool value) {
  if (Equip != nullptr && Equip->ActiveSelf() != value) Equip->SetActive(value);
}

void ItemSlot::SetLockActive(bool value) {
  if (Lock != nullptr && Lock->ActiveSelf() != value) Lock->SetActive(value);
}

bool ItemSlot::IsActive() const { return gobj != nullptr && gobj->ActiveSelf(); }

ItemUnit* ItemSlot::iUnit() const {
  return GameMain::Inst != nullptr ? GameMain::Inst->ItemPack.Find(UID) : nullptr;
}

void ItemSlot::SetEmpty() {
  UID = 0;
  if (pic != nullptr) pic->SetSpriteName("");
  SetText(Amount, "");
}

void ItemSlot::Refresh() {
  if (const ItemUnit* unit = iUnit()) {
    Init(*unit, 0);
  } else {
    engine::Log::Warning("ItemSlot: uid " + std::to_string(UID) + " is not in the bag");
  }
}

bool ItemSlot::IsInClickRange(engine::Vec3 Dragpos) const {
  if (gobj == nullptr) return false;
  engine::Vec3 c = gobj->WorldPosition();
  return std::fabs(Dragpos.x - c.x + 0.01f) < kClickRange && std::fabs(Dragpos.y - c.y - 0.01f) < kClickRange;
}

float ItemSlot::GetMagnitude(engine::Vec3 Dragpos) const {
  if (gobj == nullptr) return 0;
  engine::Vec3 c = gobj->WorldPosition();
  return (c - Dragpos).Length();
}

bool ItemSlot::CheckVerticle(float y) const {
  return gobj != nullptr && std::fabs(gobj->WorldPosition().y - y) < kCullingBand;
}

bool ItemSlot::CheckHorizon() const { return gobj != nullptr && std::fabs(gobj->WorldPosition().x) < kCullingBand; }

void ItemSlot::Register() { engine::Templates::RegisterComponent<ItemSlot>("ItemSlot"); }
