// The bag: its rules (capacity, creating, adding, using and deleting stacks, sorting, the start-up repair)
// and the one bag window that lists it, browsed by the player or borrowed as other screens' item picker.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/OrderedMap.h"
#include "engine/Component.h"
#include "forge/ItemPage.h"
#include "forge/ItemUnit.h"

namespace engine {
class Grid;
class Label;
class Panel;
class ScrollView;
}  // namespace engine

class ItemSlot;

class ItemManager : public engine::Component {
 public:
  ENGINE_COMPONENT(ItemManager)
  // What a tap on a stack does; receives the tapped stack (in the bag, valid until the stack is removed).
  using OnItemClick = std::function<void(ItemUnit*)>;
  // A callback without arguments.
  using SimpleDelegate = std::function<void()>;

  // Item ids that are turned into currency instead of being kept in the bag.
  static constexpr uint16_t kOldCoinItem = 2602;
  static constexpr uint16_t kMoneyItem = 2032;
  // The cell template the bag window clones its cells from.
  static constexpr const char* _ItemInstCopy = "UIPrefab/ItemSlots";
  // The template of the window's content, loaded under the window's node when it wakes.
  static constexpr const char* kWindowTemplate = "UIPrefab/UI_Items";

  // The single ItemManager, published by Wake.
  static ItemManager* Inst;
  ~ItemManager() override;

  // The window's node and its parts.
  engine::Node* trans = nullptr;
  std::vector<ItemSlot*> _ItemSlots;
  engine::Grid* _ItemGrid = nullptr;
  engine::ScrollView* _scrollView = nullptr;
  // The opener's tap action, close hook (run once), sell button and sort button callbacks.
  OnItemClick onItemClick;
  SimpleDelegate onItemClose;
  SimpleDelegate onItemSell;
  SimpleDelegate onSortRuleClick;
  // The page shown last; most openers reopen it.
  ItemPage LastPage = ItemPage::All;
  std::map<std::string, engine::Node*> _FilterButtons;
  std::map<std::string, engine::Node*> _HintButtons;
  // The empty-page notice; its world height is also the centre of the culling band.
  engine::Node* NoItems = nullptr;
  engine::Label* PageTitle = nullptr;
  engine::Label* _Size = nullptr;
  engine::Node* _Mask = nullptr;
  engine::Node* _Hint = nullptr;
  engine::Node* SelectLight = nullptr;
  engine::Node* _Equip = nullptr;
  engine::Node* _Filter = nullptr;
  engine::Node* _PetFilter = nullptr;
  engine::Node* _SortPanel = nullptr;
  // The equipment panel comes back when the sort panel closes.
  bool showEquipFlag = false;
  std::array<engine::Node*, 4> _QuickSets{};
  // State of the item detail.
  uint64_t catchwpUID = 0;
  bool setEquOn = false;
  int32_t sCount = 999;

  // ---- Bag rules (they change only the in-memory bag; the caller saves and redraws) ----

  // The bag's capacity in stacks: (bag size level + bought expansions) x 5 + 20.
  int32_t PACKSIZE() const;
  // Whether the bag holds at least PACKSIZE stacks (adding never refuses on capacity).
  bool IsPackFull() const;
  // A new stack of an item, not yet in the bag: a fresh uid, its quality roll, at most one stack's units.
  static ItemUnit CreateItem(uint16_t ID, uint16_t Amount);
  // Puts a stack into the bag, merging into the first stack of its id with room (one merge only);
  // true when it went into the bag, false when refused (id 0) or turned into old coins or money.
  bool AddItem(ItemUnit IU);
  // The stored units of an id over all stacks; with check, worn and locked stacks are skipped.
  int32_t GetItemTotalyAmount(uint16_t ID, bool check) const;
  // The uid of the first stack of the id with at least one free unit, 0 for none.
  uint64_t FindItemByID(uint16_t ID) const;
  // Takes one stored unit; returns the units left (0 when the stack left the bag), -1 for an unknown uid.
  int32_t UseItem(uint64_t uid);
  // Takes a number of stored units (never more than held) and clears the stack's reservations.
  void UseItem(uint64_t uid, uint16_t Amount);
  // Takes units of an id across stacks in bag order, whole stacks first; nothing when too few are held.
  void UseItemTotaly(uint16_t ID, int32_t Amount, bool check);
  // Removes a whole stack, unequipping it first when worn.
  void DeleteItem(uint64_t uid);
  // Reserves one free unit of a stack for an open screen; false when the uid is unknown or nothing is free.
  bool ReserveUnit(uint64_t uid);
  // Releases one reserved unit of a stack; nothing happens when none is reserved or the uid is unknown.
  void ReleaseUnit(uint64_t uid);
  // The stacks of one page in one of the five sort orders (stable, so equal keys keep bag order).
  static std::vector<ItemUnit*> SortRules(OrderedMap<uint64_t, ItemUnit>& pack, ItemPage page, uint8_t rule);
  // Repairs the equipment slots and worn flags after a load.
  static void CheckItemCorrect();

  // ---- The bag window ----

  // Sets the bag window up once, from the overlay's wake.
  void Wake();
  // Shows the window on a page, sorted by the saved sort order; keeps the opener's tap and close callbacks.
  void ShowItem(ItemPage page);
  // Shows the window again on the page shown last.
  void Refresh();
  // Redraws the visible cells in place, or the whole page when a shown stack has left the bag.
  void QuickRefresh();
  // Grows the cell pool to at least size cells and hides and clears every cell.
  void SetPackSize(int size);
  // Highlights the page's button and shows its title.
  void SetPage(ItemPage page);
  // A page button: shows the page its name stands for; any other name does nothing.
  void OnPageClick(engine::Node* button);
  // An equipment-panel cell "1", "2" or "3": shows the weapon, head or equipment page.
  void ClickEquip(engine::Node* button);
  // The sort button: runs the sort button callback when set.
  void ShowFilterPanel();
  // Opens the sort panel with the current order ticked, or closes it when open.
  void ShowItemSortPanel();
  // A sort panel row: makes its number the sort order and redraws the page.
  void OnSortClick(engine::Node* button);
  // Shows the sell button (true) or the second close button (false) and keeps the sell callback.
  void ShowSellBt(bool value, SimpleDelegate sellevt);
  // The sell button: runs the sell callback when set.
  void OnSell();
  // Hides the window, runs the close hook once and forgets the opener's callbacks.
  void CloseItem();
  // A tap on the cell panel: runs the tap action with the first shown cell within range of the tap.
  void ItemPanelClick();
  // Puts the selection highlight on a cell.
  void SetSelectLight(engine::Node* parent);
  // Shows or hides the equipment panel and fills it with the three worn stacks.
  void SetEquipPanel(bool value);
  // Shows or hides the modal mask behind the window.
  void ShowMask(bool value);
  // The cells that show a stack, in pool order.
  std::vector<ItemSlot*> GetAllActiveSlot() const;
  // Whether the window is shown.
  bool IsItemOpen() const;
  // Shows exactly the filled cells within the culling band; runs on every scroll movement.
  void OnItemDrag(engine::Panel* panel);

  // Makes the class, its cell and the window's button handlers known to templates.
  static void Register();

 private:
  // The child of the window at a path; logged when missing.
  engine::Node* Child(std::string_view path) const;
  // The world height around which cells are shown.
  float CullingCentre() const;
  // Keeps the tap area over the view while the content scrolls.
  void PinDragArea();
  void ShowSizeLabel();

  engine::Node* dragArea_ = nullptr;
  engine::Vec3 dragAreaBase_{};
};
