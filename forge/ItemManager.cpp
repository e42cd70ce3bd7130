// The bag's rules and the bag window: listing one page in pooled cells, paging, sorting, culling and taps.
#include "forge/ItemManager.h"

#include <algorithm>
#include <limits>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/TransformUtil.h"
#include "core/UI_Common.h"
#include "engine/Grid.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Panel.h"
#include "engine/Random.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "forge/ItemSlot.h"

// Keeps the rules of the player's bag and draws the bag as a window of reusable cells. The stacks
// live in GameMain's ItemPack under their uids; the bag rules change them there without redrawing,
// so a caller with the window open refreshes it afterwards. ShowItem is the full redraw: it
// filters and sorts, binds cells to stacks by uid and hides those outside the visible band, while
// QuickRefresh only updates cells already bound. Wake has to run first, because it finds the
// widgets and ShowItem refuses to work without them. Taps on cells, the sell button and the sort
// button go out through callback members, which CloseItem clears.
ItemManager* ItemManager::Inst = nullptr;

namespace {

// The three gear kinds must stay adjacent, because CreateItem tests kWeapon to kAccessory as one
// range.
constexpr uint8_t kWeapon = 1;
constexpr uint8_t kHeadgear = 2;
constexpr uint8_t kAccessory = 3;
constexpr uint16_t kBagSizeEffect = 10006;
constexpr int64_t kStacksPerLevel = 5;
constexpr int64_t kBaseStacks = 20;
constexpr uint16_t kPostGotText = 548;
constexpr uint16_t kEmptyPageText = 908;
constexpr uint16_t kEquipTitleText = 909;
constexpr uint16_t kEmptyEquipText = 643;
// The sort panel's rows 0 to 4 read strings 777 to 781.
constexpr uint16_t kFirstSortText = 777;
// Bounds both the rows drawn and the rules OnSortClick accepts, so it has to agree with the cases
// in SortRules.
constexpr int kSortRows = 5;

struct PageButton {
  const char* name;
  ItemPage page;
  uint16_t title;
};
// The page buttons, their pages and their titles; the page Other has neither.
constexpr PageButton kPageButtons[] = {
    {"All", ItemPage::All, 889},       {"Weapon", ItemPage::Weapon, 882},    {"Head", ItemPage::Head, 883},
    {"Cloth", ItemPage::Equip, 884},   {"Mat", ItemPage::Resources, 887},    {"Book", ItemPage::ForgingBook, 886},
    {"Card", ItemPage::Card, 888},     {"Food", ItemPage::Consumables, 885},
};

// Callers must expect nullptr for a page without a button; SetPage then dims the buttons and
// leaves the old title standing.
const PageButton* ButtonOfPage(ItemPage page) {
  for (const PageButton& b : kPageButtons)
    if (b.page == page) return &b;
  return nullptr;
}

const PageButton* ButtonNamed(const std::string& name) {
  for (const PageButton& b : kPageButtons)
    if (name == b.name) return &b;
  return nullptr;
}

// Without a UI the message is dropped, so the bag rules can run with no screen present.
void PostLog(const std::string& text) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->AddPost(text);
}

// A button's name read as a small number (sort rows "0" to "4", equipment cells "1" to "3"); -1 otherwise.
int NameNumber(const engine::Node* button) {
  if (button == nullptr || button->Name().size() != 1 || button->Name()[0] < '0' || button->Name()[0] > '9') return -1;
  return button->Name()[0] - '0';
}

}  // namespace

ItemManager::~ItemManager() {
  // The test keeps a newer manager published when an older one is destroyed after it.
  if (Inst == this) Inst = nullptr;
}

// ---------------------------------------------------------------- bag rules

int32_t ItemManager::PACKSIZE() const {
  if (GameMain::Inst == nullptr) return static_cast<int32_t>(kBaseStacks);
  int64_t level = GameMain::Inst->GetEffValue(kBagSizeEffect).Value;
  // Effect level and saved packs count alike: a level of 3 with 2 packs gives (3 + 2) * 5 + 20 =
  // 45 stacks. The sum is made in 64 bits so that the clamp sees the true value.
  int64_t size = (level + GameMain::Inst->saveData.B_Packs) * kStacksPerLevel + kBaseStacks;
  // Saved counts are not trusted to stay in range; the capacity saturates instead of wrapping.
  return static_cast<int32_t>(std::clamp<int64_t>(size, 0, std::numeric_limits<int32_t>::max()));
}

// Counts stacks, not units, and a bag already over its capacity is full too. AddItem does not ask
// this itself, so a caller that must respect the capacity asks first.
bool ItemManager::IsPackFull() const {
  if (GameMain::Inst == nullptr) return false;
  return static_cast<int64_t>(GameMain::Inst->ItemPack.Size()) >= PACKSIZE();
}

// Only builds the stack; AddItem is what puts it in the bag. With no game running the uid stays 0.
ItemUnit ItemManager::CreateItem(uint16_t ID, uint16_t Amount) {
  const ItemData& row = DataTableManager::GetItemData(ID);
  ItemAbility ability;
  ability.Uid = GameMain::Inst != nullptr ? GameMain::Inst->saveData.GetNewUid() : 0;
  ability.ID = row.ID;
  // Gear rolls its quality from 500 (a factor of 0.5) upwards; other items keep the record's
  // default of 1000.
  if (row.Kind >= kWeapon && row.Kind <= kAccessory) ability.BonusRate = static_cast<uint16_t>(engine::Random::Range(500, 1501));
  ItemUnit unit(ability);
  // The request is cut to one full stack: 120 units of an item that stacks to 99 give 99, and the
  // other 21 are not carried over. An id whose row is 0 gets no units.
  unit.SetAmount(row.ID == 0 ? 0 : std::min(Amount, row.StackAmount));
  return unit;
}

// True means that all the units ended up in the bag, merged or as a new stack. Old coins and money
// return false although they are credited, because nothing enters the bag for them.
bool ItemManager::AddItem(ItemUnit IU) {
  if (IU.ID() == 0) {
    engine::Log::Info("ID為0的道具");
    return false;
  }
  GameMain* game = GameMain::Inst;
  if (game == nullptr) {
    engine::Log::Error("AddItem: no game is running");
    return false;
  }
  // Posted before the item is sorted out, so the message covers coins and money too and shows the
  // full amount received, not what is left after a merge.
  PostLog("[00FF00]" + DataTableManager::GetTableString(kPostGotText) + "[-]  " + IU.Name() + " x" +
          std::to_string(IU.Amount()));
  if (IU.ID() == kOldCoinItem) {
    // Added in 64 bits so that the total stops at the int32 maximum instead of wrapping to a
    // negative count.
    int64_t coins = static_cast<int64_t>(game->saveData.OldCoin) + IU.Amount();
    game->saveData.OldCoin = static_cast<int32_t>(std::min<int64_t>(coins, std::numeric_limits<int32_t>::max()));
    return false;
  }
  if (IU.ID() == kMoneyItem) {
    // Held in 64 bits so that the product with the amount below is computed in 64 bits as well.
    int64_t price = IU.IData().Price;
    int64_t money = price * IU.Amount();
    engine::Log::Info(std::to_string(money) + "=" + std::to_string(price) + "x" + std::to_string(IU.Amount()));
    game->saveData.AddMoney(money);
    return false;
  }
  uint8_t kind = IU.Kind();
  // The record counts calls, not units: each arrival adds one whatever its amount, and a first
  // arrival starts at 1. Weapons are not recorded here.
  if (kind == kHeadgear || kind == kAccessory) {
    if (FormulaStruct* record = game->Illus_Equip.Find(IU.ID())) {
      ++record->Amount;
    } else {
      game->Illus_Equip.TryAdd(IU.ID(), FormulaStruct(IU.ID(), false));
    }
  }
  // One merge only: whatever does not fit the first stack with room becomes a stack of its own.
  for (auto& entry : game->ItemPack) {
    ItemUnit& stack = entry.value;
    if (!stack.CombineAble(IU)) continue;
    // Combine hands back what did not fit. If 10 units arrive and 4 fit, it returns 6, and those 6
    // go on under the incoming uid.
    uint16_t overflow = stack.Combine(IU.Amount());
    if (overflow == 0) return true;
    IU.SetAmount(overflow);
    break;
  }
  // Reservations belong to the stack they were made on, so a copy passed in with some must not
  // bring them into the bag.
  IU.TakeTemporary = 0;
  // TryAdd does not replace an entry, so a uid already in use is reported here and the stack there
  // is kept.
  if (!game->ItemPack.TryAdd(IU.Uid(), IU).second) {
    engine::Log::Error("AddItem: uid " + std::to_string(IU.Uid()) + " is already in the bag; stack dropped");
    return false;
  }
  return true;
}

// Sums stored units, so reserved ones still count. With check set, worn and locked stacks are left
// out.
int32_t ItemManager::GetItemTotalyAmount(uint16_t ID, bool check) const {
  if (GameMain::Inst == nullptr) return 0;
  int32_t total = 0;
  for (const auto& entry : GameMain::Inst->ItemPack) {
    const ItemUnit& stack = entry.value;
    if (stack.ID() != ID) continue;
    if (check && (stack.Isequiped() || stack.IsLocked())) continue;
    total += stack.Ability.Amount;
  }
  return total;
}

// Tests the free count rather than the stored one, so a stack whose units are all reserved is
// passed over. 0 means none was found.
uint64_t ItemManager::FindItemByID(uint16_t ID) const {
  if (GameMain::Inst == nullptr) return 0;
  for (const auto& entry : GameMain::Inst->ItemPack)
    if (entry.value.ID() == ID && entry.value.Amount() > 0) return entry.key;
  return 0;
}

// Returns the units left, 0 when the last one went and the stack with it, or -1 for an unknown
// uid. It leaves TakeTemporary alone, so whoever reserved the unit releases it first, as
// ForgingSlot::UseItem does.
int32_t ItemManager::UseItem(uint64_t uid) {
  ItemUnit* stack = GameMain::Inst != nullptr ? GameMain::Inst->ItemPack.Find(uid) : nullptr;
  if (stack == nullptr) {
    engine::Log::Error("找不到道具 UID:" + std::to_string(uid));
    return -1;
  }
  // A stack that somehow holds nothing leaves the bag rather than wrapping to 65535 units.
  if (stack->Ability.Amount > 0) --stack->Ability.Amount;
  if (stack->Ability.Amount > 0) return stack->Ability.Amount;
  // The stack pointer is dead after this, as is any ItemUnit pointer to this stack held elsewhere.
  GameMain::Inst->ItemPack.Remove(uid);
  return 0;
}

void ItemManager::UseItem(uint64_t uid, uint16_t Amount) {
  ItemUnit* stack = GameMain::Inst != nullptr ? GameMain::Inst->ItemPack.Find(uid) : nullptr;
  if (stack == nullptr) {
    engine::Log::Error("找不到道具 UID:" + std::to_string(uid));
    return;
  }
  // Cut to what is there, since the unsigned subtraction below would wrap: 2 minus 3 would store
  // 65535.
  if (Amount > stack->Ability.Amount) {
    engine::Log::Error("UseItem: " + std::to_string(Amount) + " units asked of a stack of " +
                       std::to_string(stack->Ability.Amount) + ", UID:" + std::to_string(uid));
    Amount = stack->Ability.Amount;
  }
  stack->Ability.Amount = static_cast<uint16_t>(stack->Ability.Amount - Amount);
  // Unlike the single-unit version, this drops every reservation on the stack, not just those for
  // the units taken.
  stack->TakeTemporary = 0;
  if (stack->Ability.Amount == 0) GameMain::Inst->ItemPack.Remove(uid);
}

void ItemManager::UseItemTotaly(uint16_t ID, int32_t Amount, bool check) {
  if (GameMain::Inst == nullptr) return;
  if (Amount <= 0) {
    if (Amount < 0) engine::Log::Error("UseItemTotaly: negative amount " + std::to_string(Amount));
    return;
  }
  if (GetItemTotalyAmount(ID, false) < Amount) {
    engine::Log::Info("道具數量不足, ID " + std::to_string(ID) + "   數量 " + std::to_string(Amount));
    return;
  }
  // The uids are collected first because UseItem can remove entries, which must not happen while
  // the bag is being walked.
  std::vector<uint64_t> uids;
  for (const auto& entry : GameMain::Inst->ItemPack) {
    const ItemUnit& stack = entry.value;
    if (stack.ID() != ID) continue;
    if (check && (stack.IsLocked() || stack.Isequiped())) continue;
    uids.push_back(entry.key);
  }
  int32_t left = Amount;
  for (uint64_t uid : uids) {
    ItemUnit* stack = GameMain::Inst->ItemPack.Find(uid);
    int32_t stored = stack->Ability.Amount;
    // Stacks are emptied in bag order and the last one is cut. Taking 7 from stacks of 3 and 5
    // uses up the first, leaves 4 to take, and the second drops to 1.
    if (left >= stored) {
      UseItem(uid, static_cast<uint16_t>(stored));
      left -= stored;
      if (left == 0) return;
    } else {
      stack->Ability.Amount = static_cast<uint16_t>(stored - left);
      return;
    }
  }
}

void ItemManager::DeleteItem(uint64_t uid) {
  ItemUnit* stack = GameMain::Inst != nullptr ? GameMain::Inst->ItemPack.Find(uid) : nullptr;
  if (stack == nullptr) {
    engine::Log::Warning("DeleteItem Error UID:" + std::to_string(uid));
    return;
  }
  // Must come before Remove, because the kind that tells which gear slot to clear is read from the
  // stack.
  if (stack->Isequiped()) GameMain::Inst->playerUnit.SetUnEquip(stack->Kind());
  GameMain::Inst->ItemPack.Remove(uid);
}

// Succeeds only while a free unit remains. The unit stays in the bag, and the caller must later
// release or consume it.
bool ItemManager::ReserveUnit(uint64_t uid) {
  ItemUnit* stack = GameMain::Inst != nullptr ? GameMain::Inst->ItemPack.Find(uid) : nullptr;
  if (stack == nullptr || stack->Amount() == 0) return false;
  ++stack->TakeTemporary;
  return true;
}

void ItemManager::ReleaseUnit(uint64_t uid) {
  ItemUnit* stack = GameMain::Inst != nullptr ? GameMain::Inst->ItemPack.Find(uid) : nullptr;
  // A missing stack or a zero count is passed over silently, so the count cannot wrap below zero.
  if (stack != nullptr && stack->TakeTemporary > 0) --stack->TakeTemporary;
}

// The result points into the pack itself, so it is good only until one of those stacks is removed.
std::vector<ItemUnit*> ItemManager::SortRules(OrderedMap<uint64_t, ItemUnit>& pack, ItemPage page, uint8_t rule) {
  std::vector<ItemUnit*> list;
  for (auto& entry : pack)
    if (page == ItemPage::All || entry.value.Page() == static_cast<uint8_t>(page)) list.push_back(&entry.value);
  // The sort is stable, so stacks with equal keys keep their bag order and do not change places
  // between redraws.
  auto by = [&list](auto key, auto better) {
    std::stable_sort(list.begin(), list.end(), [&](const ItemUnit* a, const ItemUnit* b) { return better(key(*a), key(*b)); });
  };
  std::less<> ascending;
  std::greater<> descending;
  // The numbers are the sort panel's rows and are saved with the game, so changing their order
  // would change what an existing save means. An unknown rule leaves the bag order.
  switch (rule) {
    case 0: by([](const ItemUnit& u) { return u.Uid(); }, ascending); break;
    case 1: by([](const ItemUnit& u) { return u.IData().Lv; }, descending); break;
    case 2: by([](const ItemUnit& u) { return u.ID(); }, ascending); break;
    case 3: by([](const ItemUnit& u) { return u.Ability.BonusRate; }, descending); break;
    case 4: by([](const ItemUnit& u) { return u.EnhanceValue(); }, descending); break;
    default: break;
  }
  return list;
}

// Repairs the link between hero and bag in both directions. Gear slots naming a stack that is gone
// are zeroed first; then worn flags are cleared on gear that the corrected slots do not name.
void ItemManager::CheckItemCorrect() {
  GameMain* game = GameMain::Inst;
  if (game == nullptr) return;
  PlayerAbility& hero = game->playerUnit.Ability();
  for (uint64_t* slot : {&hero.Equip_Hand, &hero.Equip_Head, &hero.Equip_Acce2}) {
    if (game->ItemPack.Contains(*slot)) continue;
    engine::Log::Info("身上道具不存在:" + std::to_string(*slot));
    *slot = 0;
  }
  for (auto& entry : game->ItemPack) {
    ItemUnit& stack = entry.value;
    if (!stack.Isequiped()) continue;
    uint8_t kind = stack.Kind();
    // Only the three gear kinds are compared; a worn flag on another kind is left as it is.
    bool stale = (kind == kWeapon && entry.key != hero.Equip_Hand) ||
                 (kind == kHeadgear && entry.key != hero.Equip_Head) ||
                 (kind == kAccessory && entry.key != hero.Equip_Acce2);
    if (!stale) continue;
    engine::Log::Info("未穿著的道具");
    stack.SetIsequiped(false);
  }
}

// ---------------------------------------------------------------- the bag window

engine::Node* ItemManager::Child(std::string_view path) const {
  engine::Node* child = trans != nullptr ? trans->Find(path) : nullptr;
  if (child == nullptr) engine::Log::Error("ItemManager: missing child " + std::string(path));
  return child;
}

void ItemManager::Wake() {
  Inst = this;
  // A second call publishes Inst again but stops here, so the content is not loaded twice and the
  // scroll handler is not added twice.
  if (trans != nullptr) return;
  trans = GetNode();
  // The overlay holds a bare node for the window; its content comes from a template of its own, whose
  // children move up so that every path below is relative to the window.
  if (engine::Node* content = engine::Templates::Load(kWindowTemplate, trans)) {
    while (content->ChildCount() > 0) content->Child(0)->SetParent(trans);
    content->Destroy();
  }
  engine::Node* grid = Child("Panel/Scroll View/Grid");
  _ItemGrid = grid != nullptr ? grid->GetComponent<engine::Grid>() : nullptr;
  engine::Node* scroll = Child("Panel/Scroll View");
  _scrollView = scroll != nullptr ? scroll->GetComponent<engine::ScrollView>() : nullptr;
  if (_ItemGrid == nullptr || _scrollView == nullptr) engine::Log::Error("ItemManager: the cell grid or its scroll view is missing");
  _PetFilter = Child("Panel/PetFilter");
  _Filter = Child("Panel/Filter");
  if (_Filter != nullptr)
    for (auto& button : _Filter->Children()) _FilterButtons[button->Name()] = button.get();
  if (engine::Node* group = Child("ItemHint/ButtonGroup"))
    for (auto& button : group->Children()) _HintButtons[button->Name()] = button.get();
  NoItems = Child("Panel/NoItems");
  PageTitle = TransformUtil::FindChildComponent<engine::Label>(trans, "Panel/PageTitle");
  _Size = TransformUtil::FindChildComponent<engine::Label>(trans, "Panel/Size");
  _Mask = Child("Mask");
  _Hint = Child("ItemHint");
  SelectLight = Child("SelectLight");
  _Equip = Child("Equip");
  _SortPanel = Child("SortPanel");
  dragArea_ = Child("Panel/Scroll View/DragArea");
  // The resting place is kept so that PinDragArea can work from it each time instead of piling up
  // shifts.
  if (dragArea_ != nullptr) dragAreaBase_ = dragArea_->LocalPosition();
  if (auto* clip = scroll != nullptr ? scroll->GetComponent<engine::Panel>() : nullptr)
    clip->onClipMove.Add([this](engine::Panel* panel) { OnItemDrag(panel); });
  SetEquipPanel(false);
  if (auto quick = _HintButtons.find("Quicks"); quick != _HintButtons.end())
    for (int i = 0; i < static_cast<int>(_QuickSets.size()); ++i) _QuickSets[i] = quick->second->Find(std::to_string(i));
}

void ItemManager::ShowSizeLabel() {
  if (_Size == nullptr || GameMain::Inst == nullptr) return;
  int64_t count = static_cast<int64_t>(GameMain::Inst->ItemPack.Size());
  int32_t size = PACKSIZE();
  // Red appears only above the capacity: 20/20 is still white, 21/20 is red.
  _Size->SetText(std::string(count > size ? "[FF0000]" : "[FFFFFF]") + std::to_string(count) + "/" + std::to_string(size));
}

// The empty-page notice marks the middle of the visible band, so moving it also moves the culling
// of cells.
float ItemManager::CullingCentre() const { return NoItems != nullptr ? NoItems->WorldPosition().y : 0.0f; }

void ItemManager::ShowItem(ItemPage page) {
  GameMain* game = GameMain::Inst;
  if (trans == nullptr || game == nullptr) {
    engine::Log::Error("ItemManager.ShowItem before the window woke or without a game");
    return;
  }
  TransformUtil::SetActive(SelectLight, false);
  trans->SetActive(true);
  onSortRuleClick = [this] { ShowItemSortPanel(); };
  ShowSizeLabel();

  std::vector<ItemUnit*> list = SortRules(game->ItemPack, page, game->saveData.ItemSortRule);
  // Hides and unbinds the whole pool first, so cells left over from a longer page stay hidden.
  SetPackSize(static_cast<int>(list.size()));
  // The cells have to be in place before the loop below tests them against the visible band.
  if (_ItemGrid != nullptr) _ItemGrid->Reposition();
  float y0 = CullingCentre();
  std::vector<uint64_t> emptied;
  for (size_t i = 0; i < list.size(); ++i) {
    const ItemUnit& stack = *list[i];
    // The cell for an empty stack is skipped, so it stays hidden and unbound, and the stack's uid
    // is noted for removal.
    if (stack.Ability.Amount == 0) {
      engine::Log::Warning("偵測到數量為0的道具 移除處理 ID:" + std::to_string(stack.ID()));
      emptied.push_back(stack.Uid());
      continue;
    }
    // The band test is made here rather than through Init's height argument, whose 0 means "leave the
    // cell as it is" and so would keep every cell hidden when the notice sits at height 0.
    _ItemSlots[i]->Init(stack, 0);
    _ItemSlots[i]->SetActive(_ItemSlots[i]->CheckVerticle(y0));
  }
  // Removed only after drawing, since the list points into the bag.
  for (uint64_t uid : emptied) game->ItemPack.Remove(uid);

  // Only a change of page scrolls back to the top; a refresh of the same page keeps the player's
  // place.
  if (page != LastPage && _scrollView != nullptr) _scrollView->ResetPosition();
  PinDragArea();
  if (NoItems != nullptr) {
    NoItems->SetActive(list.empty());
    if (list.empty()) TransformUtil::SetLabel(NoItems, kEmptyPageText);
  }
  SetPage(page);
  LastPage = page;
  TransformUtil::SetActive(_Hint, false);
  // This drops the sell callback, so a caller that wants the sell button calls ShowSellBt after
  // ShowItem.
  ShowSellBt(false, nullptr);
  TransformUtil::SetActive(_Filter, true);
  TransformUtil::SetActive(_PetFilter, false);
  TransformUtil::SetActive(_SortPanel, false);
  sCount = 999;
  if (engine::Node* title = trans->Find("Equip/Title")) TransformUtil::SetLabel(title, kEquipTitleText);
}

void ItemManager::Refresh() { ShowItem(LastPage); }

// Updates bound cells in place, without sorting or looking for new stacks. A stack added since the
// last full redraw therefore stays unseen until ShowItem runs.
void ItemManager::QuickRefresh() {
  if (!IsItemOpen() || GameMain::Inst == nullptr) return;
  for (ItemSlot* cell : _ItemSlots) {
    if (cell->UID == 0) continue;
    const ItemUnit* stack = GameMain::Inst->ItemPack.Find(cell->UID);
    if (stack == nullptr) {
      engine::Log::Info("包包異動! 執行全刷新");
      ShowItem(LastPage);
      // Must leave the loop here: ShowItem has rebound the cells and may have grown _ItemSlots,
      // which would break this iteration.
      return;
    }
    cell->Init(*stack, 0);
  }
}

// The pool grows but never shrinks: going from 30 stacks to 12 keeps 30 cells, with 18 of them
// unused.
void ItemManager::SetPackSize(int size) {
  if (_ItemGrid != nullptr) {
    engine::Node* grid = _ItemGrid->GetNode();
    for (int have = grid->ChildCount(); have < size; ++have) {
      engine::Node* cell = engine::Templates::Load(_ItemInstCopy, grid);
      ItemSlot* slot = cell != nullptr ? cell->GetComponent<ItemSlot>() : nullptr;
      if (slot == nullptr) {
        engine::Log::Error("ItemManager: the cell template has no ItemSlot");
        // A cell without an ItemSlot is destroyed so that it does not take up a place in the grid
        // with no entry in _ItemSlots.
        if (cell != nullptr) cell->Destroy();
        break;
      }
      slot->Wake();
      _ItemSlots.push_back(slot);
    }
  }
  for (ItemSlot* cell : _ItemSlots) {
    cell->SetActive(false);
    // A UID of 0 marks a cell as unbound, which is how taps, culling and QuickRefresh know to pass
    // it over.
    cell->UID = 0;
  }
}

void ItemManager::SetPage(ItemPage page) {
  const PageButton* current = ButtonOfPage(page);
  for (auto& [name, button] : _FilterButtons) {
    auto* sprite = button->ChildCount() > 0 ? button->Child(0)->GetComponent<engine::Sprite>() : nullptr;
    if (sprite == nullptr) continue;
    // The page is matched by button name, so the nodes under the filter must be named as in
    // kPageButtons.
    bool lit = current != nullptr && name == current->name;
    sprite->SetColor(lit ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1});
  }
  if (current != nullptr && PageTitle != nullptr) PageTitle->SetText(DataTableManager::GetTableString(current->title));
}

void ItemManager::OnPageClick(engine::Node* button) {
  const PageButton* b = button != nullptr ? ButtonNamed(button->Name()) : nullptr;
  if (b != nullptr) ShowItem(b->page);
}

// Cells 1 to 3 stand for hand, head and accessory, in the order SetEquipPanel fills them. Any
// other name is ignored.
void ItemManager::ClickEquip(engine::Node* button) {
  switch (NameNumber(button)) {
    case 1: ShowItem(ItemPage::Weapon); break;
    case 2: ShowItem(ItemPage::Head); break;
    case 3: ShowItem(ItemPage::Equip); break;
    default: break;
  }
}

void ItemManager::ShowFilterPanel() {
  // Goes through the callback so that another owner can give the button a different job. ShowItem
  // sets it back to the sort panel, so such an owner sets its own after ShowItem.
  if (onSortRuleClick) onSortRuleClick();
}

void ItemManager::ShowItemSortPanel() {
  if (_SortPanel == nullptr) return;
  // The call works as a toggle. Closing brings the equipment panel back only if showEquipFlag asks
  // for it, since opening had hidden it.
  if (_SortPanel->ActiveSelf()) {
    _SortPanel->SetActive(false);
    if (showEquipFlag) SetEquipPanel(true);
    return;
  }
  _SortPanel->SetActive(true);
  TransformUtil::SetActive(_Equip, false);
  uint8_t rule = GameMain::Inst != nullptr ? GameMain::Inst->saveData.ItemSortRule : 0;
  for (int i = 0; i < kSortRows; ++i) {
    engine::Node* row = _SortPanel->Find("Panel/" + std::to_string(i));
    if (row == nullptr) continue;
    if (engine::Node* text = row->Find("Text")) TransformUtil::SetLabel(text, static_cast<uint16_t>(kFirstSortText + i));
    TransformUtil::SetActive(row->Find("Tumb"), i == rule);
  }
}

void ItemManager::OnSortClick(engine::Node* button) {
  int rule = NameNumber(button);
  if (rule < 0 || rule >= kSortRows || GameMain::Inst == nullptr || _SortPanel == nullptr) {
    engine::Log::Error("ItemManager.OnSortClick: not a sort row");
    return;
  }
  for (int i = 0; i < kSortRows; ++i)
    if (engine::Node* row = _SortPanel->Find("Panel/" + std::to_string(i))) TransformUtil::SetActive(row->Find("Tumb"), false);
  TransformUtil::SetActive(button->Find("Tumb"), true);
  // Saved before the redraw, because ShowItem reads the rule from the save data.
  GameMain::Inst->saveData.ItemSortRule = static_cast<uint8_t>(rule);
  ShowItem(LastPage);
  // ShowItem has just hidden the sort panel, so this toggle opens it again with the new row
  // marked.
  ShowFilterPanel();
}

// The sell and close buttons take turns: one shows when the other is hidden. The callback is
// stored even when the window has not woken.
void ItemManager::ShowSellBt(bool value, SimpleDelegate sellevt) {
  onItemSell = std::move(sellevt);
  if (trans == nullptr) return;
  TransformUtil::SetActive(trans->Find("Sell"), value);
  TransformUtil::SetActive(trans->Find("Close2"), !value);
}

void ItemManager::OnSell() {
  if (onItemSell) onItemSell();
}

void ItemManager::CloseItem() {
  TransformUtil::SetActive(trans, false);
  // Taken out first, so a close hook that reopens the window may set a new one.
  SimpleDelegate close = std::move(onItemClose);
  // Moving from a callback does not promise to leave it empty, so it is cleared by hand; otherwise
  // the close hook could run twice.
  onItemClose = nullptr;
  if (close) close();
  onItemClick = nullptr;
  onItemSell = nullptr;
  onSortRuleClick = nullptr;
  showEquipFlag = false;
}

void ItemManager::ItemPanelClick() {
  engine::Vec3 p = GameMain::GetUICamClickPos();
  for (ItemSlot* cell : _ItemSlots) {
    // Hidden cells keep their UID while scrolled out of sight, so the active test is needed to
    // stop them from taking taps.
    if (!cell->IsActive() || cell->UID == 0 || !cell->IsInClickRange(p)) continue;
    if (!onItemClick) return;
    ItemUnit* stack = cell->iUnit();
    if (stack == nullptr) {
      engine::Log::Warning("ItemManager: tapped cell's stack has left the bag");
      return;
    }
    onItemClick(stack);
    // Lit after the callback, because a callback that calls ShowItem would switch the light off
    // again.
    SetSelectLight(cell->GetNode());
    return;
  }
}

void ItemManager::SetSelectLight(engine::Node* parent) {
  if (SelectLight == nullptr || parent == nullptr) return;
  SelectLight->SetActive(true);
  // As a child of the cell, the light scrolls and hides along with it, and the zero local position
  // puts it at the cell's origin.
  SelectLight->SetParent(parent);
  SelectLight->SetLocalPosition({0, 0, 0});
}

// The three cells are filled even when the panel is being hidden, so its content follows the
// hero's gear either way.
void ItemManager::SetEquipPanel(bool value) {
  TransformUtil::SetActive(_Equip, value);
  GameMain* game = GameMain::Inst;
  if (_Equip == nullptr || game == nullptr) return;
  const PlayerAbility& hero = game->playerUnit.Ability();
  // Read once at the start: a bad slot clears all three, yet the rest are still drawn from what was read.
  const uint64_t slots[3] = {hero.Equip_Hand, hero.Equip_Head, hero.Equip_Acce2};
  for (int i = 0; i < 3; ++i) {
    engine::Node* cell = _Equip->Find("Group/" + std::to_string(i + 1));
    if (cell == nullptr) continue;
    auto* pic = TransformUtil::FindChildComponent<engine::Sprite>(cell, "Pic");
    engine::Node* text = cell->Find("Text");
    const ItemUnit* stack = slots[i] != 0 ? game->ItemPack.Find(slots[i]) : nullptr;
    if (stack != nullptr) {
      TransformUtil::SetLabel(text, stack->Name());
      if (pic != nullptr) pic->SetSpriteName(stack->Art());
      continue;
    }
    // A uid that finds no stack means the saved gear is wrong, whereas 0 is simply an empty slot.
    // Both are drawn as empty.
    if (slots[i] != 0) {
      engine::Log::Info("錯誤的裝備");
      PlayerAbility& saved = game->playerUnit.Ability();
      saved.Equip_Hand = saved.Equip_Head = saved.Equip_Acce2 = 0;
    }
    TransformUtil::SetLabel(text, kEmptyEquipText);
    if (pic != nullptr) pic->SetSpriteName("");
  }
}

void ItemManager::ShowMask(bool value) { TransformUtil::SetActive(_Mask, value); }

// Active here means bound to a stack, not visible: cells scrolled out of the band are included.
std::vector<ItemSlot*> ItemManager::GetAllActiveSlot() const {
  std::vector<ItemSlot*> cells;
  for (ItemSlot* cell : _ItemSlots)
    if (cell->UID != 0) cells.push_back(cell);
  return cells;
}

bool ItemManager::IsItemOpen() const { return trans != nullptr && trans->ActiveSelf(); }

void ItemManager::OnItemDrag(engine::Panel*) {
  float y0 = CullingCentre();
  // Decided from the UID rather than from the present state, so a cell hidden earlier comes back
  // when it is scrolled into the band.
  for (ItemSlot* cell : _ItemSlots) cell->SetActive(cell->UID != 0 && cell->CheckVerticle(y0));
  PinDragArea();
}

void ItemManager::PinDragArea() {
  if (dragArea_ == nullptr || _scrollView == nullptr) return;
  engine::Vec3 scale = _scrollView->GetNode()->LocalScale();
  // The offset is divided by the view's scale to bring it into local units. With an offset of 60,
  // a scale of 2 and a base y of 10, the area is placed at 10 - 30 = -20. A zero scale counts as
  // no offset.
  float offset = scale.y != 0 ? _scrollView->Offset() / scale.y : 0;
  dragArea_->SetLocalPosition({dragAreaBase_.x, dragAreaBase_.y - offset, dragAreaBase_.z});
}

void ItemManager::Register() {
  engine::Templates::RegisterComponent<ItemManager>("ItemManager", {
      {"OnPageClick", &ItemManager::OnPageClick},
      {"ClickEquip", &ItemManager::ClickEquip},
      {"OnSortClick", &ItemManager::OnSortClick},
      {"ShowFilterPanel", &ItemManager::ShowFilterPanel},
      {"OnSell", &ItemManager::OnSell},
      {"CloseItem", &ItemManager::CloseItem},
      {"ItemPanelClick", &ItemManager::ItemPanelClick},
  });
  // The cell class is registered along with the window, because SetPackSize needs every cell
  // template to yield an ItemSlot.
  ItemSlot::Register();
}
