// One slot of the HUD's quick-item bar: showing the held amount, using a unit and emptying a slot that ran out.
#include "presentation/QuickItems.h"

#include <string>

#include "adventure/UI_Adventure.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/UI_Common.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "forge/ItemManager.h"
#include "presentation/SoundManager.h"

namespace {

// Draws one quick-item slot from the bag and spends a unit when it is tapped. Init gives the slot
// its id and index, Refresh redraws it, and a tap runs through OnQuickClick, SetItemUse and, at
// once or after a question, ConfirmUseItem. The id lives both in ID and in the save's QuickItems
// list, and SetUnUse clears the two together. The bag has to exist before the first Refresh,
// because a missing ItemManager counts as an amount of 0 and empties the slot.
constexpr uint16_t kEmptySlotText = 858;
constexpr uint16_t kUseQuestionText = 569;
constexpr uint16_t kNeedsAdventureText = 651;
constexpr uint16_t kUsedText = 735;

int32_t HeldAmount(uint16_t id) {
  return ItemManager::Inst != nullptr ? ItemManager::Inst->GetItemTotalyAmount(id, false) : 0;
}

// A panel that exists but is hidden, itself or through a parent, counts as not shown.
bool AdventureShown() {
  return UI_Adventure::Inst != nullptr && UI_Adventure::Inst->GetNode()->ActiveInHierarchy();
}

void ShowToast(const std::string& text) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowFloatHint(text);
}

}  // namespace

void QuickItems::Awake() {
  engine::Node* pic = Find("Pic");
  engine::Node* amount = Find("Amount");
  _pic = pic != nullptr ? pic->GetComponent<engine::Sprite>() : nullptr;
  _amount = amount != nullptr ? amount->GetComponent<engine::Label>() : nullptr;
  if (_pic == nullptr || _amount == nullptr) engine::Log::Error("QuickItems: the slot lacks its Pic or Amount");
}

void QuickItems::Init(uint16_t id, int32_t i) {
  ID = id;
  // The index is set before the redraw, because SetUnUse writes to the save at that index.
  index = i;
  if (id != 0) {
    Refresh();
  } else {
    SetUnUse();
  }
}

void QuickItems::SetUnUse() {
  if (_pic != nullptr) _pic->SetSpriteName("");
  if (_amount != nullptr) _amount->SetText("");
  ID = 0;
  // A slot left holding its id in the save would come back on the next refresh with an item it no longer uses.
  SetSavedSlot(0);
}

void QuickItems::Refresh() {
  if (ID == 0) {
    SetUnUse();
    return;
  }
  int32_t amount = HeldAmount(ID);
  if (amount <= 0) {
    engine::Log::Info("道具用完");
    SetUnUse();
    return;
  }
  if (_pic != nullptr) _pic->SetSpriteName(DataTableManager::GetItemData(ID).Art2D);
  if (_amount != nullptr) _amount->SetText(std::to_string(amount));
}

void QuickItems::OnQuickClick() {
  engine::Log::Info("Click Quick ID:" + std::to_string(ID));
  if (ID == 0) {
    if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowCommonHint(DataTableManager::GetTableString(kEmptySlotText), {});
    return;
  }
  SetItemUse();
}

void QuickItems::SetItemUse() {
  const ItemData& item = DataTableManager::GetItemData(ID);
  // An item that ran out and an item of another kind end alike: the slot is cleared and the save
  // written at once.
  if (HeldAmount(ID) <= 0 || item.Kind != kConsumableKind) {
    engine::Log::Info("非消耗品 Kind:" + std::to_string(item.Kind));
    SetUnUse();
    if (GameMain::Inst != nullptr) GameMain::Inst->Save();
    return;
  }
  engine::Log::Info("使用:" + item.GetName());
  bool ask = GameMain::Inst != nullptr && GameMain::Inst->saveData.UseItemAsk;
  // Without UI_Common nobody could answer the question, so the item is then used without asking.
  if (!ask || UI_Common::Inst == nullptr) {
    ConfirmUseItem();
    return;
  }
  UI_Common::Inst->ShowConfirmWindow(DataTableManager::GetTableString(kUseQuestionText) + " " + item.GetName() + " ?",
                                     [this] { ConfirmUseItem(); }, {});
}

void QuickItems::ConfirmUseItem() {
  // The confirm window may stay open while the bag changes; a unit that is gone must not be applied.
  if (ID == 0 || HeldAmount(ID) <= 0) {
    Refresh();
    return;
  }
  const ItemData& item = DataTableManager::GetItemData(ID);
  // This test comes before the unit is taken, so a refused field effect costs nothing.
  if (DataTableManager::GetEffDataData(item.Dmg).Kind == kFieldEffectKind && !AdventureShown()) {
    ShowToast("[FF0000]" + DataTableManager::GetTableString(kNeedsAdventureText));
    return;
  }
  Pending::NotBuiltYet("BuffManager.AddBuff");
  // ItemManager::Inst needs no null test here: HeldAmount above returned more than 0, which it
  // does only when the manager exists.
  ItemManager::Inst->UseItemTotaly(ID, 1, false);
  ShowToast(DataTableManager::GetTableString(kUsedText) + " " + item.GetName());
  if (SoundManager::Inst != nullptr) SoundManager::Inst->PlaySound("s_007");
  // Refresh runs before Save so that an emptied slot is stored too: using the last unit drops the
  // amount from 1 to 0, which sets ID and the saved slot to 0.
  Refresh();
  if (GameMain::Inst != nullptr) GameMain::Inst->Save();
}

// Changes the save in memory only; callers that want it written call Save themselves.
void QuickItems::SetSavedSlot(uint16_t id) const {
  if (GameMain::Inst == nullptr) return;
  std::vector<uint16_t>& slots = GameMain::Inst->saveData.QuickItems;
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) {
    engine::Log::Error("QuickItems: slot " + std::to_string(index) + " is not in the save");
    return;
  }
  slots[static_cast<size_t>(index)] = id;
}

void QuickItems::Register() {
  engine::Templates::RegisterComponent<QuickItems>("QuickItems", {{"OnQuickClick", &QuickItems::OnQuickClick}});
}
