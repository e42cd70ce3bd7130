// The forge screen: slots and reservations, recipe keys and previews, and the forge with its rewards and records.
#include "forge/ForgingPanel.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/TransformUtil.h"
#include "core/UI_Common.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/TweenSlider.h"
#include "forge/ForgingSlot.h"
#include "forge/ItemManager.h"
#include "forge/ItemUnit.h"
#include "online/CorutineInstance.h"
#include "presentation/FunctionPanel.h"
#include "presentation/SoundManager.h"
#include "presentation/UI_Main.h"

// Runs the forge screen from laying materials in to handing out the result. A click in the bag
// reserves a unit for a slot, and CheckForging then matches the slots' ids against the recipe
// table and previews a recipe, a random forge or nothing, leaving the choice in MergeItemID.
// StartForging acts on that choice: it checks the conditions, uses up the slots' units, rolls, and
// shows either the result with its rewards and records or a failure. Wake has to run before Show,
// because it collects the grid's slots, and Inst is how the bag and tween callbacks find the panel
// again.
ForgingPanel* ForgingPanel::Inst = nullptr;

namespace {

constexpr uint16_t kSlotLevelEffect = 10007;
constexpr uint16_t kBatchLevelEffect = 10008;
// Slots usable before the slot effect adds any.
constexpr int kBaseSlots = 3;

// Item kinds as the item table stores them; the random result treats the whole range from kWeapon
// to kAccessory as gear with stats.
constexpr uint8_t kWeapon = 1;
constexpr uint8_t kAccessory = 3;
constexpr uint8_t kConsumable = 9;
// A consumable with this WeaponType is a dish, recorded in the cooking book.
constexpr uint8_t kDishType = 1;

// The random forging tables by average material level 1 to 4.
constexpr std::array<int, 4> kRandomBaseRate = {70, 60, 40, 30};
// The job level the hero needs for each average material level; average 2, for example, needs job
// 20.
constexpr std::array<int, 4> kRandomJobNeed = {1, 20, 40, 80};
// Effect groups holding the result rows, one for each average level; Wake loads them in this
// order.
constexpr std::array<uint8_t, 4> kRandomGroups = {251, 252, 253, 254};
// Each filled slot adds 5 percent to a random forge, less a flat 10.
constexpr int kRandomRatePerMaterial = 5;
constexpr int kRandomRateOffset = 10;
// A material filling more than this share of the usable slots may come back as the result itself,
// when a second roll falls below kSameMaterialChance.
constexpr float kSameMaterialShare = 0.66f;
constexpr int kSameMaterialChance = 70;
// A random forge rewards the same whatever it made.
constexpr uint32_t kRandomJobExp = 5;
constexpr uint32_t kRandomReputation = 1;

// The rewards of a forge by recipe by result item level 0 to 4; its job experience is the base x 3.
constexpr std::array<uint16_t, 5> kJobBaseExp = {0, 10, 25, 100, 200};
// Indexed by item level like kJobBaseExp, and StartForging checks a level against that table only,
// so both must keep the same length.
constexpr std::array<uint16_t, 5> kReputation = {0, 1, 2, 10, 100};
constexpr uint32_t kRecipeExpFactor = 3;

// String-table texts of the forge.
constexpr uint16_t kRandomNameText = 528;
constexpr uint16_t kRateCaptionText = 529;
constexpr uint16_t kJobTooLowText = 530;
constexpr uint16_t kReputationCaptionText = 531;
constexpr uint16_t kJobExpCaptionText = 532;
constexpr uint16_t kLevelCaptionText = 533;
constexpr uint16_t kMadeAgainText = 534;
constexpr uint16_t kNewRecipeToastText = 535;
constexpr uint16_t kNewRecipeText = 536;
constexpr uint16_t kNotRecordedText = 537;
constexpr uint16_t kNoRecentText = 538;
constexpr uint16_t kWornOrLockedText = 549;
constexpr uint16_t kTooManyMaterialsText = 560;
constexpr uint16_t kBagFullText = 610;
constexpr uint16_t kFailedText = 611;
constexpr uint16_t kNoRecipeText = 612;
constexpr uint16_t kLaidInText = 615;
constexpr uint16_t kMatCaptionText = 657;
constexpr uint16_t kMissingMaterialText = 686;
constexpr uint16_t kTitleText = 709;
constexpr uint16_t kAttackText = 767;
constexpr uint16_t kSpeedText = 768;
constexpr uint16_t kCriticalText = 769;
constexpr uint16_t kUnusableSlotText = 775;
constexpr uint16_t kRecentCaptionText = 915;
constexpr uint16_t kSuccessText = 916;
constexpr uint16_t kQualityCaptionText = 919;

// Stands in for the name of a weapon or consumable that its book does not hold yet, so the preview
// does not give it away.
constexpr const char* kUnmadeName = "? ? ?";

std::string Text(uint16_t id) { return DataTableManager::GetTableString(id); }

// Without the shared UI the text is dropped silently, so callers need no check of their own.
void MessageBox(const std::string& text) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowCommonHint(text, nullptr);
}

void Toast(const std::string& text) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowFloatHint(text);
}

void PlaySound(std::string_view clip) {
  if (SoundManager::Inst != nullptr) SoundManager::Inst->PlaySound(clip);
}

void QuickRefreshBag() {
  if (ItemManager::Inst != nullptr) ItemManager::Inst->QuickRefresh();
}

// Hides the bag window without running its close callback, which would close the forge.
void HideBag() {
  if (ItemManager::Inst != nullptr && ItemManager::Inst->trans != nullptr) ItemManager::Inst->trans->SetActive(false);
}

void RefreshBag() {
  if (ItemManager::Inst != nullptr) ItemManager::Inst->Refresh();
}

// A saved level read as a count, saturated instead of wrapping.
int SaturatedCount(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// JobExp over NextJobExp, the job bar's fill.
float JobFill() {
  // Needs a live GameMain. A next-level need of 0 shows a full bar instead of dividing by zero.
  const PlayerUnit& hero = GameMain::Inst->playerUnit;
  uint32_t next = hero.NextJobExp();
  return next == 0 ? 1.0f : static_cast<float>(hero.JobExp()) / static_cast<float>(next);
}

// Runs a one-shot hook once and clears it, even when the hook sets it again.
void RunOnce(ForgingPanel::SimpleDelegate& hook) {
  // The hook is moved out and cleared before the call, so a hook set by the callback survives for
  // the next occasion instead of being wiped afterwards. The explicit null is needed because a
  // moved-from std::function has an unspecified state.
  ForgingPanel::SimpleDelegate callback = std::move(hook);
  hook = nullptr;
  if (callback) callback();
}

}  // namespace

ForgingPanel::~ForgingPanel() {
  // Clears the pointer only when it is this panel, so destroying an old panel does not unpublish a
  // newer one.
  if (Inst == this) Inst = nullptr;
}

// ---------------------------------------------------------------- set-up, opening and closing

int ForgingPanel::F_SLOT_COUNT() const {
  if (GameMain::Inst == nullptr) return kBaseSlots;
  // The sum is made in 64 bits and then saturated, so an extreme effect value cannot wrap. An
  // effect of 2 gives 5 slots; Show still limits the result to the grid's size.
  return SaturatedCount(static_cast<int64_t>(GameMain::Inst->GetEffValue(kSlotLevelEffect).Value) + kBaseSlots);
}

int ForgingPanel::F_BATCH_COUNT() const {
  if (GameMain::Inst == nullptr) return 1;
  // Each point of the effect adds ten forges to the single one: 0 gives 1, which keeps the batch
  // button hidden, and 2 gives 21.
  return SaturatedCount(static_cast<int64_t>(GameMain::Inst->GetEffValue(kBatchLevelEffect).Value) * 10 + 1);
}

// Logs a missing child but still returns null, so code that uses the stored nodes has to cope with
// null.
engine::Node* ForgingPanel::Child(std::string_view path) const {
  engine::Node* child = Find(path);
  if (child == nullptr) engine::Log::Error("ForgingPanel: missing child " + std::string(path));
  return child;
}

void ForgingPanel::Wake() {
  Inst = this;
  _FPanel = Child("FPanel");
  _RPanel = Child("ResultPanel");
  AddMsg = TransformUtil::FindChildComponent<engine::Label>(GetNode(), "FPanel/AddMsg");
  slotsGrid = Child("FPanel/Grid");
  ResultItem = Child("FPanel/ResultItem");
  FBt = Child("FPanel/FBt");
  BBt = Child("FPanel/BBt");
  // Emptied first so that waking twice does not list the slots twice.
  allSlots.clear();
  if (slotsGrid != nullptr) {
    for (auto& child : slotsGrid->Children()) {
      // The order of the grid's children becomes the order of allSlots, and Show opens slots from
      // its front. A child without a ForgingSlot is logged and left out, which lowers the number
      // of slots that can be opened.
      auto* slot = child->GetComponent<ForgingSlot>();
      if (slot == nullptr) {
        engine::Log::Error("ForgingPanel: grid child " + child->Name() + " is no forging slot");
        continue;
      }
      slot->Wake();
      allSlots.push_back(slot);
    }
  }
  RecentItem = {Child("FPanel/Recent/0"), Child("FPanel/Recent/1")};
  RandonGroup_Lv1 = DataTableManager::GetEffectGroup(kRandomGroups[0]);
  RandonGroup_Lv2 = DataTableManager::GetEffectGroup(kRandomGroups[1]);
  RandonGroup_Lv3 = DataTableManager::GetEffectGroup(kRandomGroups[2]);
  RandonGroup_Lv4 = DataTableManager::GetEffectGroup(kRandomGroups[3]);
}

void ForgingPanel::Show() {
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->ActiveFunctionPanel(false);
  GetNode()->SetActive(true);
  TransformUtil::SetActive(_FPanel, true);
  TransformUtil::SetActive(_RPanel, false);
  // Every way out of the forge releases its units; a unit still held here would otherwise stay reserved.
  ReleaseAll();
  if (ItemManager::Inst != nullptr) {
    ItemManager::Inst->ShowItem(ItemManager::Inst->LastPage);
    // The bag keeps these callbacks beyond this call, so they look the panel up through Inst and
    // do nothing once it is gone, rather than holding this.
    ItemManager::Inst->onItemClose = [] {
      if (Inst != nullptr) Inst->Close();
    };
    ItemManager::Inst->onItemClick = [](ItemUnit* stack) {
      if (Inst != nullptr) Inst->OnItemClick(stack);
    };
  }
  // Locks the whole grid first; afterwards only the usable slots are set empty, so those beyond
  // the count keep the lock.
  for (ForgingSlot* slot : allSlots) slot->SetLock(true);
  int usable = F_SLOT_COUNT();
  // A count that does not fit the grid is logged and clamped, because the assign below would
  // otherwise run past the end of allSlots. With 5 asked of a grid of 4, 4 are opened.
  if (usable > static_cast<int>(allSlots.size()) || usable < 0) {
    engine::Log::Error("ForgingPanel: " + std::to_string(usable) + " usable slots asked of a grid of " +
                       std::to_string(allSlots.size()));
    usable = std::clamp(usable, 0, static_cast<int>(allSlots.size()));
  }
  forgingSlot.assign(allSlots.begin(), allSlots.begin() + usable);
  for (ForgingSlot* slot : forgingSlot) slot->SetEmpty();
  // Clears MergeItemID along with the preview, so a choice from an earlier visit cannot be forged
  // with empty slots.
  SetResultItem(EmptyFdata);
  if (AddMsg != nullptr) AddMsg->SetText("");
  for (size_t i = 0; i < RecentItem.size(); ++i) {
    engine::Node* pic = RecentItem[i] != nullptr ? RecentItem[i]->Find("Pic") : nullptr;
    auto* sprite = pic != nullptr ? pic->GetComponent<engine::Sprite>() : nullptr;
    if (sprite == nullptr) continue;
    uint16_t recipe = RecentEntry(i);
    // Entry 0 means no recent recipe and clears the picture without a table lookup.
    sprite->SetSpriteName(recipe == 0 ? "" : DataTableManager::GetForgingData(recipe).GetItemData().Art2D);
  }
  SetLabel(_FPanel, "MatText", Text(kMatCaptionText));
  SetLabel(GetNode(), "Title/Text", Text(kTitleText));
  SetLabel(_FPanel, "Recent/Text", Text(kRecentCaptionText));
}

void ForgingPanel::Close() {
  GetNode()->SetActive(false);
  if (UI_Main::Inst != nullptr) UI_Main::Inst->CloseForging();
  ReleaseAll();
}

void ForgingPanel::OnDisable() { ReleaseAll(); }

void ForgingPanel::ReleaseAll() {
  // Without a game (the scene tearing down) there is no bag left to give units back to.
  if (GameMain::Inst == nullptr) return;
  // Walks the whole grid rather than the usable slots, so a unit is given back even if its slot is
  // no longer among the usable ones. The slots are not emptied here; Show does that for the usable
  // ones.
  for (ForgingSlot* slot : allSlots) slot->BackAmount();
}

// Gives the units back and empties the slots. BackAmount comes first, while the slot still knows
// which stack its unit came from.
void ForgingPanel::SlotBackAll() {
  for (ForgingSlot* slot : forgingSlot) {
    slot->BackAmount();
    slot->SetEmpty();
  }
}

// ---------------------------------------------------------------- laying units in and taking them out

void ForgingPanel::OnItemClick(ItemUnit* stack) {
  // An empty stack has no unit to reserve, so the click is ignored without a message.
  if (stack == nullptr || stack->Amount() == 0) return;
  if (stack->Isequiped() || stack->IsLocked()) {
    MessageBox(Text(kWornOrLockedText));
    return;
  }
  if (forgingSlot.empty() || ItemManager::Inst == nullptr) {
    engine::Log::Error("ForgingPanel: no usable slot or no bag to lay an item in from");
    return;
  }
  if (AddMsg != nullptr) AddMsg->SetText(Text(kLaidInText) + " " + stack->Name());
  // The first empty usable slot takes the unit; when all are filled, the last one does.
  auto empty = std::find_if(forgingSlot.begin(), forgingSlot.end(), [](ForgingSlot* s) { return s->IsEmpty(); });
  ForgingSlot* slot = empty != forgingSlot.end() ? *empty : forgingSlot.back();
  // Reserves the unit before the slot takes it, then redraws the bag and matches the slots anew,
  // so that the bag, the slots and the preview agree.
  ItemManager::Inst->ReserveUnit(stack->Uid());
  slot->SetItem(*stack);
  QuickRefreshBag();
  CheckForging();
}

void ForgingPanel::OnFSlotClick() {
  // Takes the first filled, unlocked slot under the click, gives its unit back and stops, so one
  // click removes one unit at most.
  engine::Vec3 point = GameMain::GetUICamClickPos();
  for (ForgingSlot* slot : forgingSlot) {
    if (slot->IsEmpty() || slot->IsLocked() || !slot->IsInClickRange(point)) continue;
    if (AddMsg != nullptr) AddMsg->SetText("");
    slot->BackAmount();
    slot->SetEmpty();
    QuickRefreshBag();
    CheckForging();
    return;
  }
}

// Relies on the button nodes being named "0" and "1": the name is the index into the saved recent
// recipes, and other names are refused before the digit is converted.
void ForgingPanel::ClickRecent(engine::Node* button) {
  const std::string name = button != nullptr ? button->Name() : "";
  if (name != "0" && name != "1") {
    engine::Log::Error("ForgingPanel.ClickRecent: no recent entry named \"" + name + "\"");
    return;
  }
  LoadForging(RecentEntry(static_cast<size_t>(name[0] - '0')));
}

// Lays in one unit for each material of the recipe, in the recipe's own order. Id 0 marks an
// unused recent entry and only brings up a message.
void ForgingPanel::LoadForging(uint16_t fid) {
  if (fid == 0) {
    MessageBox(Text(kNoRecentText));
    return;
  }
  const ForgingData& recipe = DataTableManager::GetForgingData(fid);
  std::vector<uint16_t> materials = recipe.GetMaterialID();
  // Checked before SlotBackAll, so a recipe that needs more slots than are usable leaves the
  // present slots as they were.
  if (materials.size() > forgingSlot.size()) {
    MessageBox("[FF0000]" + Text(kTooManyMaterialsText));
    return;
  }
  // Units already laid in go back first, so the search below can find and reserve them again for
  // this recipe.
  SlotBackAll();
  for (size_t i = 0; i < materials.size(); ++i) {
    uint64_t uid = ItemManager::Inst != nullptr ? ItemManager::Inst->FindItemByID(materials[i]) : 0;
    // Each material is reserved on its own, so a recipe that lists an id twice needs two units. No
    // stack found, a refused reservation and a stack absent from the pack all end in the same
    // message.
    ItemUnit* stack = uid != 0 && ItemManager::Inst->ReserveUnit(uid) ? GameMain::Inst->ItemPack.Find(uid) : nullptr;
    if (stack == nullptr) {
      std::string names;
      // Names all materials of the recipe, not just the one that was missing.
      for (const ItemData& material : recipe.GetMaterialItem()) names += material.GetName() + "  ";
      MessageBox(Text(kMissingMaterialText) + "\n[00FF00]" + names);
      SetResultItem(EmptyFdata);
      RefreshBag();
      return;
    }
    forgingSlot[i]->SetItem(*stack);
  }
  RefreshBag();
  SetResultItem(recipe);
}

// ---------------------------------------------------------------- matching and previews

std::vector<ForgingSlot*> ForgingPanel::FilledSlots() const {
  // Looks at usable slots only and keeps their order; the key, the counts and the averages are all
  // built on this list.
  std::vector<ForgingSlot*> filled;
  for (ForgingSlot* slot : forgingSlot)
    if (!slot->IsEmpty()) filled.push_back(slot);
  return filled;
}

std::string ForgingPanel::ParseFSlotHashKey() const {
  std::vector<uint16_t> ids;
  for (ForgingSlot* slot : FilledSlots()) ids.push_back(slot->ID);
  // Sorted by number, so the order of laying in does not matter: ids 300, 12 and 45 give "1245300"
  // whichever came first. A repeated id appears once for each slot, so amounts count too.
  std::sort(ids.begin(), ids.end());
  std::string key;
  for (uint16_t id : ids) key += std::to_string(id);
  return key;
}

uint16_t ForgingPanel::FindForgingItem(const std::string& key) const {
  // A linear search in table order in which the first row with an equal key wins; 0 means no
  // recipe, also when the table is not there.
  if (const auto* recipes = DataTableManager::GetAllForging()) {
    for (const ForgingData& row : *recipes)
      if (row.GetHash() == key) return row.ID;
  }
  return 0;
}

bool ForgingPanel::CheckRandomForging() const { return GetMatCount() >= kRandomMinMaterials; }

bool ForgingPanel::CheckForging() {
  // A recipe takes precedence over a random forge, which is offered only when no row matches and
  // enough materials lie in the slots. The return value tells only whether a recipe matched, so it
  // is false for a random forge as well.
  std::string key = ParseFSlotHashKey();
  // An empty key never matches, even against a recipe row without materials.
  uint16_t id = key.empty() ? 0 : FindForgingItem(key);
  if (id == 0 && CheckRandomForging()) {
    SetResultItem();
  } else if (id == 0) {
    SetResultItem(EmptyFdata);
  } else {
    SetResultItem(DataTableManager::GetForgingData(id));
  }
  return id != 0;
}

void ForgingPanel::SetResultItem(const ForgingData& row) {
  // This is what StartForging will forge. The empty row carries id 0, so previewing it also
  // withdraws the earlier choice.
  MergeItemID = row.ID;
  const ItemData& result = row.GetItemData();
  std::string name;
  if (row.ID != 0 && GameMain::Inst != nullptr) {
    // Weapons are looked up in the formula book and consumables in the food book. A result of
    // another kind keeps an empty name, though its picture and requirement are still shown.
    if (result.Kind == kWeapon) name = GameMain::Inst->FormulaSaves.Contains(result.ID) ? result.GetName() : kUnmadeName;
    if (result.Kind == kConsumable) name = GameMain::Inst->Illus_Food.Contains(result.ID) ? result.GetName() : kUnmadeName;
  }
  SetLabel(ResultItem, "Name", name);
  if (auto* pic = ResultItem != nullptr ? TransformUtil::FindChildComponent<engine::Sprite>(ResultItem, "Pic") : nullptr)
    pic->SetSpriteName(row.ID != 0 ? result.Art2D : "");
  std::string requirement;
  if (row.ID != 0 && GameMain::Inst != nullptr) {
    const PlayerUnit& hero = GameMain::Inst->playerUnit;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", static_cast<double>(hero.PairSuccedRate(row)));
    requirement = "[00FF00]Requirement[-]\n" + hero.PairRequirementString(row) + "\n" + Text(kRateCaptionText) + " " +
                  rate + " %";
  }
  SetLabel(ResultItem, "Requit", requirement);
  TransformUtil::SetActive(FBt, row.ID != 0);
  // The batch button needs both a recipe and a batch count above 1.
  TransformUtil::SetActive(BBt, row.ID != 0 && F_BATCH_COUNT() > 1);
}

// Turns an average level of 1 to 4 into an index of 0 to 3 for the random tables. For other values
// it logs, returns false and leaves index untouched, so callers must check the result before using
// it.
bool ForgingPanel::RandomLevelIndex(int avg, int& index) {
  if (avg < 1 || avg > static_cast<int>(kRandomBaseRate.size())) {
    engine::Log::Error("ForgingPanel: random forging over materials of average level " + std::to_string(avg) +
                       ", outside 1 to 4");
    return false;
  }
  index = avg - 1;
  return true;
}

void ForgingPanel::SetResultItem() {
  int level = 0;
  // An average outside the tables falls back to the empty preview, which also hides the forge
  // button.
  if (GameMain::Inst == nullptr || !RandomLevelIndex(GetRanForgingAvgLv(), level)) {
    SetResultItem(EmptyFdata);
    return;
  }
  // Four materials of average level 2 give 60 + 5 * 4 - 10 = 70 percent. RandomForging computes
  // its rate with the same formula, and the two must stay equal for the shown rate to hold.
  int rate = kRandomBaseRate[level] + kRandomRatePerMaterial * GetMatCount() - kRandomRateOffset;
  int need = kRandomJobNeed[level];
  // A marker instead of a recipe id; StartForging tests for it before it looks up a recipe.
  MergeItemID = kRandomForging;
  SetLabel(ResultItem, "Name", Text(kRandomNameText));
  if (auto* pic = ResultItem != nullptr ? TransformUtil::FindChildComponent<engine::Sprite>(ResultItem, "Pic") : nullptr)
    pic->SetSpriteName("");
  // A job level that is too low only colours the line red here; the refusal itself comes in
  // RandomForging.
  bool jobLow = GameMain::Inst->playerUnit.Job() < need;
  SetLabel(ResultItem, "Requit",
           "[00FF00]Requirement\n" + Text(kRateCaptionText) + " " + std::to_string(rate) + " %[-]\n" +
               (jobLow ? "[FF0000]JobLv. " : "[00FF00]JobLv. ") + std::to_string(need) + "[-]");
  TransformUtil::SetActive(FBt, true);
  // A random forge has no batch mode.
  TransformUtil::SetActive(BBt, false);
}

int ForgingPanel::GetRanForgingAvgLv() const {
  std::vector<ForgingSlot*> filled = FilledSlots();
  // Without materials the average is 0, which RandomLevelIndex refuses; this also avoids dividing
  // by zero.
  if (filled.empty()) return 0;
  int sum = 0;
  for (ForgingSlot* slot : filled) sum += DataTableManager::GetItemData(slot->ID).Lv;
  // Integer division rounds down, so levels 1, 2 and 2 give 5 / 3 = 1 and the forge uses the level
  // 1 tables.
  return sum / static_cast<int>(filled.size());
}

int ForgingPanel::GetMatCount() const { return static_cast<int>(FilledSlots().size()); }

// Counts the filled slots by material type; RandomForging hands the counts to the weighted draw.
// An unknown type is skipped because it would index past the array.
std::array<int, 3> ForgingPanel::GetMatTypes() const {
  std::array<int, 3> types{};
  for (ForgingSlot* slot : FilledSlots()) {
    uint8_t type = DataTableManager::GetItemData(slot->ID).MatType;
    if (type >= types.size()) {
      engine::Log::Error("ForgingPanel: item " + std::to_string(slot->ID) + " has material type " +
                         std::to_string(type) + ", outside 0 to 2; not counted");
      continue;
    }
    ++types[type];
  }
  return types;
}

// Other levels land in the last group, so the level should have passed RandomLevelIndex first.
const std::vector<EffectData>& ForgingPanel::GetRandomForGroup(int lv) const {
  switch (lv) {
    case 1: return RandonGroup_Lv1;
    case 2: return RandonGroup_Lv2;
    case 3: return RandonGroup_Lv3;
    default: return RandonGroup_Lv4;
  }
}

// ---------------------------------------------------------------- the forge

bool ForgingPanel::SlotsHoldUnusable() const {
  // A stack can be put on or locked after its unit was laid in, so the forge asks again just
  // before using the units up. A stack no longer in the bag counts as unusable too.
  for (ForgingSlot* slot : FilledSlots()) {
    const ItemUnit* stack = slot->iUnit();
    if (stack == nullptr) {
      engine::Log::Error("ForgingPanel: a slot's stack has left the bag, UID:" + std::to_string(slot->Uid));
      return true;
    }
    if (stack->Isequiped() || stack->IsLocked()) return true;
  }
  return false;
}

void ForgingPanel::StartForging() {
  GameMain* game = GameMain::Inst;
  if (game == nullptr || ItemManager::Inst == nullptr) {
    engine::Log::Error("ForgingPanel.StartForging without a game or a bag");
    return;
  }
  // Comes before both kinds of forge, since either may put a new item in the bag.
  if (ItemManager::Inst->IsPackFull()) {
    MessageBox(Text(kBagFullText));
    return;
  }
  if (MergeItemID == kRandomForging) {
    RandomForging();
    return;
  }
  const ForgingData& recipe = DataTableManager::GetForgingData(MergeItemID);
  // Tests the row's own id as well as MergeItemID, so a lookup that yields the empty row is
  // refused as having no recipe.
  if (MergeItemID == 0 || recipe.ID == 0 || !game->playerUnit.PairRequirementChecking(recipe)) {
    MessageBox(Text(kNoRecipeText));
    ForgingTail();
    return;
  }
  if (SlotsHoldUnusable()) {
    MessageBox(Text(kUnusableSlotText));
    return;
  }
  // Both reward tables are indexed by this level, so it is checked while the materials are still
  // untouched.
  uint8_t resultLevel = recipe.GetItemData().Lv;
  if (resultLevel >= kJobBaseExp.size()) {
    engine::Log::Error("ForgingPanel: recipe " + std::to_string(recipe.ID) + " makes an item of level " +
                       std::to_string(resultLevel) + ", beyond the reward tables; not forged");
    return;
  }
  // The units are used up before the roll, so a failed forge costs its materials as well.
  for (ForgingSlot* slot : forgingSlot) slot->UseItem();
  float rate = game->playerUnit.PairSuccedRate(recipe);
  // A roll equal to the rate succeeds.
  if (rate >= static_cast<float>(engine::Random::Range(0, 101))) {
    ShowForgingResult(recipe);
  } else {
    ForgingFailed("");
  }
  ForgingTail();
}

// The argument is appended to the red text: the random forge passes "[-]" to close the colour tag,
// the recipe forge passes nothing. Clearing the preview also resets MergeItemID, so materials have
// to be matched again before another try.
void ForgingPanel::ForgingFailed(const std::string& close) {
  MessageBox("[FF0000]" + Text(kFailedText) + close);
  SetResultItem(EmptyFdata);
  QuickRefreshBag();
  PlaySound("s_003");
}

void ForgingPanel::ForgingTail() {
  b_IsPress = false;
  // The hook runs before the save, so what it changes in the game's data is saved too.
  RunOnce(OnStartForging);
  GameMain::Inst->Save();
  if (CorutineInstance::Inst != nullptr) CorutineInstance::Inst->SendInheritData(GameMain::Inst->saveData.UID, nullptr);
}

void ForgingPanel::RandomForging() {
  GameMain* game = GameMain::Inst;
  // The average must be taken before the slots are used up further down, because it reads the ids
  // lying in them.
  int avg = GetRanForgingAvgLv();
  int level = 0;
  if (!RandomLevelIndex(avg, level)) return;
  const std::vector<EffectData>& table = GetRandomForGroup(avg);
  // Checked before the materials are spent, since the draw below needs at least one row to pick
  // from.
  if (table.empty()) {
    engine::Log::Error("ForgingPanel: random forging table " + std::to_string(kRandomGroups[level]) +
                       " has no rows; not forged");
    return;
  }
  if (game->playerUnit.Job() < kRandomJobNeed[level]) {
    Toast("[FF0000]" + Text(kJobTooLowText) + "[-]");
    game->Save();
    return;
  }
  if (SlotsHoldUnusable()) {
    MessageBox(Text(kUnusableSlotText));
    return;
  }
  // Counted while the slots are still filled; the draw that uses these counts comes after UseItem.
  RandomFRateMatType = GetMatTypes();
  int rate = kRandomBaseRate[level] + kRandomRatePerMaterial * GetMatCount() - kRandomRateOffset;
  // Distinct ids with their counts, in the order first met.
  std::vector<std::pair<uint16_t, int>> counts;
  for (ForgingSlot* slot : forgingSlot) {
    if (!slot->IsEmpty()) {
      // A slot's id is tallied before UseItem runs on that slot.
      auto it = std::find_if(counts.begin(), counts.end(), [slot](const auto& c) { return c.first == slot->ID; });
      if (it == counts.end()) {
        counts.emplace_back(slot->ID, 1);
      } else {
        ++it->second;
      }
    }
    slot->UseItem();
  }
  // As with a recipe, a roll equal to the rate succeeds. Three materials of average level 3 give
  // 40 + 15 - 10 = 45, so a roll of 45 makes an item and 46 fails.
  if (rate >= engine::Random::Range(0, 101)) {
    // The share is measured against all usable slots, not just the filled ones, so empty slots
    // lower it.
    float usable = static_cast<float>(forgingSlot.size());
    bool done = false;
    for (const auto& [id, count] : counts) {
      // Two of 3 slots make 0.667 and pass, while 3 of 5 make 0.6 and do not. As the share must
      // exceed one half, at most one material can pass, and the second roll happens once at most.
      if (static_cast<float>(count) / usable <= kSameMaterialShare) continue;
      if (engine::Random::Range(0, 101) < kSameMaterialChance) {
        ShowForgingResult(DataTableManager::GetItemData(id));
        PlaySound("s_103");
        done = true;
        break;
      }
    }
    if (!done) {
      int drawn = CommonFunction::RandEffectIndexByRF(table, RandomFRateMatType);
      // The clamp keeps the index inside the table whatever the draw returns; -1, for instance,
      // would take the first row. The row's ParmA is the id of the item made.
      const EffectData& row = table[static_cast<size_t>(std::clamp(drawn, 0, static_cast<int>(table.size()) - 1))];
      ShowForgingResult(DataTableManager::GetItemData(row.ParmA));
      PlaySound("s_103");
    }
  } else {
    ForgingFailed("[-]");
  }
  MergeItemID = 0;
  // The result function for a random item does not save by itself, so this save covers the used
  // materials, the new item and its rewards, or the loss on failure.
  game->Save();
}

// ---------------------------------------------------------------- results, rewards and records

ItemUnit ForgingPanel::ShowResultItem(uint16_t itemID, const std::string& levelText, bool showStats) {
  // Switches from the forge to the result panel, creates one unit of the item and puts it in the
  // bag. Both result functions go through here and add their own rewards. Without a bag it returns
  // a blank unit and leaves the panels alone.
  if (ItemManager::Inst == nullptr) {
    engine::Log::Error("ForgingPanel: no bag to put the forged item " + std::to_string(itemID) + " in");
    return ItemUnit(ItemAbility{});
  }
  SetLabel(_RPanel, "Succed", Text(kSuccessText));
  SetLabel(_RPanel, "Eva/EvaText", Text(kQualityCaptionText));
  TransformUtil::SetActive(_FPanel, false);
  TransformUtil::SetActive(_RPanel, true);
  SetResultItem(EmptyFdata);
  ItemUnit stack = ItemManager::CreateItem(itemID, 1);
  ItemManager::Inst->AddItem(stack);
  if (_RPanel != nullptr) {
    if (auto* pic = TransformUtil::FindChildComponent<engine::Sprite>(_RPanel, "Result/Pic")) pic->SetSpriteName(stack.Art());
  }
  SetLabel(_RPanel, "Result/Name", stack.Name());
  SetLabel(_RPanel, "Result/Level", levelText);
  // The values go attack, critical, speed, line by line; the captions set below must keep the same
  // order, or the numbers stand beside the wrong names.
  SetLabel(_RPanel, "Result/Value",
           showStats ? std::to_string(stack.Dmg()) + "\n" + std::to_string(stack.Cri()) + "\n" + std::to_string(stack.Spd())
                     : "");
  SetLabel(_RPanel, "Result/status",
           "[00FF00]" + Text(kAttackText) + "\n" + Text(kCriticalText) + "\n" + Text(kSpeedText));
  return stack;
}

void ForgingPanel::ShowForgingResult(const ForgingData& row) {
  PlaySound("s_103");
  const ItemData& item = row.GetItemData();
  ItemUnit stack = ShowResultItem(row.ResultItem, Text(kLevelCaptionText) + " " + std::to_string(item.Lv), true);
  // A level 2 item gives 25 * 3 = 75 job experience and 2 reputation.
  uint32_t exp = static_cast<uint32_t>(GetForgingJobBaseExp(item.Lv)) * kRecipeExpFactor;
  uint32_t rep = GetForgingReputation(item.Lv);
  engine::Node* eva = _RPanel != nullptr ? _RPanel->Find("Eva") : nullptr;
  // Only weapons are graded; the quality comes from the bonus rate of the unit just created, so
  // two forges by one recipe can show different grades.
  TransformUtil::SetActive(eva, item.Kind == kWeapon);
  if (item.Kind == kWeapon && eva != nullptr) {
    std::string grade = ItemUnit::ComputeQuality(stack.Ability.BonusRate);
    SetLabel(eva, "Text", grade);
    SetLabel(eva, "TextEff", grade);
    TransformUtil::PlayerAllTweener(eva->Find("TextEff"));
  }
  SetLabel(_RPanel, "Text", Text(kReputationCaptionText) + " " + std::to_string(rep) + "\n" +
                                Text(kJobExpCaptionText) + " " + std::to_string(exp));
  JobBar(exp, rep);
  HideBag();
  CheckForgingRecord(item, 1);
  AddRecentItem(row);
  // Saves last, so the item, the rewards, the book entry and the recent list are stored together.
  GameMain::Inst->Save();
}

void ForgingPanel::ShowForgingResult(const ItemData& item) {
  // Stats are shown for kinds 1 to 3 only; for other kinds the value label stays empty.
  bool gear = item.Kind >= kWeapon && item.Kind <= kAccessory;
  ShowResultItem(item.ID, "Lv. " + std::to_string(item.Lv), gear);
  TransformUtil::SetActive(_RPanel != nullptr ? _RPanel->Find("Eva") : nullptr, false);
  SetLabel(_RPanel, "Text", Text(kReputationCaptionText) + " " + std::to_string(kRandomReputation) + "\n" +
                                Text(kJobExpCaptionText) + " " + std::to_string(kRandomJobExp));
  // Experience and reputation are fixed here, whatever the level of the item.
  JobBar(kRandomJobExp, kRandomReputation);
  HideBag();
  CheckForgingRecord(item, 1);
  // With no recipe row at hand, the recipe id is taken from the item itself. Only weapons enter
  // the recent list this way, and an id already in it is not written again.
  if (item.Kind == kWeapon && item.ForgingID != RecentEntry(0) && item.ForgingID != RecentEntry(1))
    WriteRecent(item.ForgingID);
}

void ForgingPanel::JobBar(uint32_t exp, uint32_t rep) {
  PlayerUnit& hero = GameMain::Inst->playerUnit;
  engine::Node* bar = _RPanel != nullptr ? _RPanel->Find("Slider") : nullptr;
  auto* tween = bar != nullptr ? bar->GetComponent<engine::TweenSlider>() : nullptr;
  // The starting fill and the old job level must be read before ComputerJob adds the experience,
  // so that the bar sets out from what the player had.
  if (tween != nullptr) tween->from = JobFill();
  LevelUpStep = 0;
  SetLabel(bar, "JobLv", "JobLv." + std::to_string(hero.Job()));
  // Holds the levels gained and still to be animated, capped at 255 to fit its byte.
  LevelUpStep = static_cast<uint8_t>(std::min(255, LevelUpStep + hero.ComputerJob(exp)));
  hero.AddReputation(static_cast<int32_t>(rep));
  SetLabel(bar, "Text", std::to_string(hero.JobExp()) + "/" + std::to_string(hero.NextJobExp()));
  if (tween == nullptr) {
    engine::Log::Error("ForgingPanel: the job bar has no slider tween");
    return;
  }
  // Drops callbacks left by an earlier result, which would otherwise advance this animation too.
  tween->ClearOnFinished();
  PlayJobBarStep(*tween);
}

// Plays one sweep of the bar. While gained levels remain, it fills to the end and CheckLvUpFinish
// starts the next sweep; the last one stops at the real fill. Two levels gained therefore make
// three sweeps: to full, from empty to full, then from empty to the current experience.
void ForgingPanel::PlayJobBarStep(engine::TweenSlider& tween) {
  if (LevelUpStep > 0) {
    --LevelUpStep;
    tween.to = 1.0f;
    tween.AddOnFinishedOnce([] {
      if (Inst != nullptr) Inst->CheckLvUpFinish();
    });
  } else {
    tween.to = JobFill();
  }
  CommonFunction::CommonPlayTweener(&tween);
}

void ForgingPanel::CheckLvUpFinish() {
  if (GameMain::Inst == nullptr || _RPanel == nullptr) return;
  const PlayerUnit& hero = GameMain::Inst->playerUnit;
  engine::Node* bar = _RPanel->Find("Slider");
  // The hero already has the final level, so the levels still to play are taken off. Going from
  // job 10 to 12, the first finished sweep shows 12 - 1 = 11 and the second 12 - 0 = 12.
  SetLabel(bar, "JobLv", "JobLv." + std::to_string(static_cast<int>(hero.Job()) - LevelUpStep));
  auto* tween = bar != nullptr ? bar->GetComponent<engine::TweenSlider>() : nullptr;
  if (tween == nullptr) return;
  tween->from = 0.0f;
  PlayJobBarStep(*tween);
}

uint16_t ForgingPanel::GetForgingJobBaseExp(uint16_t lv) {
  // Levels beyond the table are logged and earn nothing.
  if (lv >= kJobBaseExp.size()) {
    engine::Log::Error("ForgingPanel: no job experience for item level " + std::to_string(lv));
    return 0;
  }
  return kJobBaseExp[lv];
}

uint16_t ForgingPanel::GetForgingReputation(uint16_t lv) {
  if (lv >= kReputation.size()) {
    engine::Log::Error("ForgingPanel: no reputation for item level " + std::to_string(lv));
    return 0;
  }
  return kReputation[lv];
}

void ForgingPanel::CheckForgingRecord(const ItemData& item, int count) {
  GameMain* game = GameMain::Inst;
  if (game == nullptr) return;
  bool dish = item.Kind == kConsumable && item.WeaponType == kDishType;
  // Only weapons and dishes have a book; other items get a note that they are not recorded, and
  // the forging counters below are skipped as well.
  if (!dish && item.Kind != kWeapon) {
    SetLabel(_RPanel, "Msg/Text", Text(kNotRecordedText));
    return;
  }
  OrderedMap<uint16_t, FormulaStruct>& book = dish ? game->Illus_Food : game->FormulaSaves;
  if (FormulaStruct* record = book.Find(item.ID)) {
    // Added in 64 bits and saturated, so a very high count stays at the limit instead of turning
    // negative.
    record->Amount = SaturatedCount(static_cast<int64_t>(record->Amount) + count);
    SetLabel(_RPanel, "Msg/Text",
             "[00FF00]" + item.GetName() + "[-]  " + Text(kMadeAgainText) + " " + std::to_string(record->Amount));
  } else {
    FormulaStruct made(item.ID, true);
    made.Amount = count;
    book.TryAdd(item.ID, made);
    std::string line = Text(kNewRecipeText);
    // Puts the item's name in for each "%a". The search goes on behind the inserted name, so a
    // name that itself contains "%a" cannot keep the loop running forever.
    for (size_t at = line.find("%a"); at != std::string::npos; at = line.find("%a", at + item.GetName().size()))
      line.replace(at, 2, item.GetName());
    SetLabel(_RPanel, "Msg/Text", line);
    Toast("[00FF00]" + Text(kNewRecipeToastText) + "![-]");
  }
  if (dish) return;
  // One more of the level whatever the count; batch forging adds the rest itself.
  std::array<int32_t*, 4> levels = {&game->saveData.Record_ForgingLv1, &game->saveData.Record_ForgingLv2,
                                    &game->saveData.Record_ForgingLv3, &game->saveData.Record_ForgingLv4};
  // Levels 1 to 4 map to counters 0 to 3; a weapon of level 0 or above 4 is not counted.
  if (item.Lv >= 1 && item.Lv <= levels.size()) {
    int32_t& record = *levels[item.Lv - 1];
    record = SaturatedCount(static_cast<int64_t>(record) + 1);
  }
}

uint16_t ForgingPanel::RecentEntry(size_t i) const {
  if (GameMain::Inst == nullptr) return 0;
  const std::vector<uint16_t>& recent = GameMain::Inst->saveData.RecentForItem;
  // A list shorter than expected reads as 0, the same as an unused entry, so callers need no size
  // check.
  return i < recent.size() ? recent[i] : 0;
}

void ForgingPanel::WriteRecent(uint16_t id) {
  std::vector<uint16_t>& recent = GameMain::Inst->saveData.RecentForItem;
  // Filled up with zeros first, because the write below indexes the list directly.
  if (recent.size() < PlayerSaveData::kRecentForItemCount) {
    engine::Log::Error("ForgingPanel: the saved recent recipes hold " + std::to_string(recent.size()) +
                       " entries; filled up to 2");
    recent.resize(PlayerSaveData::kRecentForItemCount, 0);
  }
  // Brings the index to 0 or 1 whatever it held, then flips it after writing, so successive
  // entries alternate between the two places.
  recentIndex = recentIndex == 0 ? 0 : 1;
  recent[static_cast<size_t>(recentIndex)] = id;
  recentIndex = 1 - recentIndex;
}

void ForgingPanel::AddRecentItem(const ForgingData& row) {
  uint8_t kind = row.GetItemData().Kind;
  if (kind != kWeapon && kind != kConsumable) return;
  // A recipe already in the list is not written again; otherwise both places could end up holding
  // the same one.
  if (row.ID == RecentEntry(0) || row.ID == RecentEntry(1)) return;
  WriteRecent(row.ID);
}

void ForgingPanel::CloseForgingResult() {
  // Show resets the slots and the preview first, so the hook finds the forge ready and what it
  // lays in is not cleared away.
  Show();
  RunOnce(OnCloseForgingResult);
}

// Logs a missing label and carries on, so an incomplete template costs a text but does not stop
// the forge.
void ForgingPanel::SetLabel(engine::Node* parent, std::string_view path, const std::string& text) const {
  engine::Node* node = parent != nullptr ? parent->Find(path) : nullptr;
  if (node == nullptr) {
    engine::Log::Error("ForgingPanel: missing label " + std::string(path));
    return;
  }
  TransformUtil::SetLabel(node, text);
}

void ForgingPanel::Register() {
  // The names on the left are the handler names that templates use, so renaming one here breaks
  // the buttons that refer to it. ForgingSlot is registered along with the panel, whose grid needs
  // it.
  engine::Templates::RegisterComponent<ForgingPanel>("ForgingPanel", {
      {"StartForging", &ForgingPanel::StartForging},
      {"OnFSlotClick", &ForgingPanel::OnFSlotClick},
      {"CloseForgingResult", &ForgingPanel::CloseForgingResult},
      {"ClickRecent", &ForgingPanel::ClickRecent},
  });
  ForgingSlot::Register();
}
