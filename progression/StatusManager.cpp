// The hero status screen: name, levels, money, evaluation score, stats with equipment, worn items, the five
// hero upgrade rows, the character switch and the page of play records.
#include "progression/StatusManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "adventure/UI_Adventure.h"
#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/TransformUtil.h"
#include "engine/Grid.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/Texture.h"
#include "engine/Tween.h"
#include "forge/ItemManager.h"
#include "progression/AbilityItem.h"

StatusManager* StatusManager::Inst = nullptr;

namespace {

// String-table texts of the screen.
constexpr uint32_t kEvaTitleText = 506;
constexpr uint32_t kRateText = 507;
constexpr uint32_t kRecordTitleText = 511;
constexpr uint32_t kEmptySlotText = 643;
constexpr uint32_t kRecordItemsText = 658;
constexpr uint32_t kHoursText = 732;
constexpr uint32_t kMinutesText = 733;
constexpr uint32_t kStatusTitleText = 766;
constexpr uint32_t kAbilityCaptionText = 911;

constexpr const char* kRowPath = "Main/AbilityPanel/Scroll View/Grid/Item";

std::string Text(uint32_t id) { return DataTableManager::GetTableString(id); }

// Moves the children of a loaded template into the node; a bare container whose name the node already has
// gives its children to that one instead (the overlay's panel already holds part of the screen).
void MergeInto(engine::Node* content, engine::Node* target) {
  // The pointers are collected first because SetParent takes nodes out of the very list being
  // walked.
  std::vector<engine::Node*> children;
  for (const auto& child : content->Children()) children.push_back(child.get());
  for (engine::Node* child : children) {
    engine::Node* same = target->Find(child->Name());
    // Only a child without components can be dissolved into its namesake; one that carries
    // components moves over whole, so that they are not lost. Merged containers stay behind empty
    // in the content node, which Wake then destroys.
    if (same != nullptr && child->Components().empty()) {
      MergeInto(child, same);
    } else {
      child->SetParent(target);
    }
  }
}

void PlayTween(engine::Node* node, bool forward) {
  auto* tween = node != nullptr ? node->GetComponent<engine::Tween>() : nullptr;
  if (tween != nullptr) tween->Play(forward);
}

}  // namespace

StatusManager::~StatusManager() {
  // A newer instance may already have published itself, and its pointer must survive the end of an
  // older one.
  if (Inst == this) Inst = nullptr;
}

// Reports a missing node but still returns null, so whoever uses the result has to cope with that.
engine::Node* StatusManager::Child(std::string_view path) const {
  engine::Node* child = Find(path);
  if (child == nullptr) engine::Log::Error("StatusManager: missing child " + std::string(path));
  return child;
}

engine::Label* StatusManager::LabelAt(std::string_view path) const {
  return TransformUtil::FindChildComponent<engine::Label>(GetNode(), path);
}

void StatusManager::Wake() {
  Inst = this;
  // _Main is filled only after the template has been merged, so a second Wake stops here and does
  // not load the content twice.
  if (_Main != nullptr) return;
  if (engine::Node* content = engine::Templates::Load(kScreenTemplate, GetNode())) {
    // Has to come before the lookups below, whose paths start at this node and find the template's
    // parts only once they have moved under it.
    MergeInto(content, GetNode());
    content->Destroy();
  }
  _name = LabelAt("Name");
  _Lv = LabelAt("Lv");
  _Money = LabelAt("Main/Money");
  _Stage = LabelAt("Main/Stage/Text");
  _AccedRate = LabelAt("Main/Evagroup/Rate");
  _Eva = LabelAt("Main/Evagroup/Eva");
  _EvaText = LabelAt("Main/Evagroup/Text");
  _StatusText = LabelAt("Main/Pinfo/StatusText");
  _StatusValue = LabelAt("Main/Pinfo/StatusText/StatusValue");
  _ChPic = TransformUtil::FindChildComponent<engine::Texture>(GetNode(), "Main/Character/Character");
  _EvaGroup = Child("Main/Evagroup");
  ArrowR = Child("Main/Evagroup/ArrowR");
  ArrowL = Child("Main/Evagroup/ArrowL");
  engine::Node* equip = Child("Main/Pinfo/Equip");
  for (int i = 0; i < static_cast<int>(_EquipItems.size()); ++i) {
    // A slot without a matching child becomes null, and ShowEquipSlots passes over it.
    _EquipItems[i] = equip != nullptr && equip->ChildCount() > i ? equip->Child(i) : nullptr;
  }
  _pinfo = Child("Main/Pinfo");
  _abilityPanel = Child("Main/AbilityPanel");
  // Looked up while it still lies directly below the screen; ShowClickLight later hangs it under a
  // row, where this path would no longer find it.
  ClickLight = Child(kClickLightName);
  _Main = Child("Main");
  _Record = Child("Record");
  if (auto* row = TransformUtil::FindChildComponent<AbilityItem>(GetNode(), kRowPath)) {
    // The list starts with the template's own row, and CommonInitSize brings it up to one row per
    // entry of abilityIDs.
    ailityItems.assign(1, row);
    auto* grid = TransformUtil::FindChildComponent<engine::Grid>(GetNode(), "Main/AbilityPanel/Scroll View/Grid");
    CommonFunction::CommonInitSize(static_cast<int>(abilityIDs.size()), ailityItems, grid);
    if (grid != nullptr) grid->Reposition();
  }
  TransformUtil::SetActive(ClickLight, false);
}

// Doubles as the refresh after a purchase, a character change or a closed bag, so it has to stand
// being called repeatedly while the screen is open.
void StatusManager::Enter(bool showAb) {
  GameMain* game = GameMain::Inst;
  if (game == nullptr) return;
  // When no UI is current, LastUI keeps its earlier value. Without this test, a refresh could
  // replace the screen that Close should return to with None. It must be read before the switch on
  // the next line.
  if (game->CurrentUI != UIMember::None) LastUI = game->CurrentUI;
  game->ShowUISingle(UIMember::None);
  const PlayerSaveData& save = game->saveData;
  const PlayerUnit& hero = game->playerUnit;
  if (_name != nullptr) _name->SetText(save.PlayerName);
  if (_Lv != nullptr) _Lv->SetText("Lv. " + std::to_string(hero.Lv()) + " / Job. " + std::to_string(hero.Job()));
  if (_Money != nullptr) _Money->SetText(save.GetMoneyStr() + " z");
  float score = game->GetSuccedRate();
  char rate[32];
  // The score is a fraction: 0.4567 is shown as 45.7%, while the rating text below receives the
  // fraction itself.
  std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(score * 100.0f));
  if (_AccedRate != nullptr) _AccedRate->SetText(Text(kRateText) + " " + rate + "%");
  if (_Eva != nullptr) _Eva->SetText(GameMain::GetSuccedRateStr(score));
  if (_EvaText != nullptr) _EvaText->SetText(Text(kEvaTitleText));
  if (_Stage != nullptr) _Stage->SetText(std::to_string(save.battleSave.StageLevel));
  uint8_t character = hero.CharacterID();
  if (_ChPic != nullptr) _ChPic->SetTextureName("character_" + std::to_string(character));
  Pending::NotBuiltYet("AssetManager.LoadTextureAssetBubdle");
  if (engine::Node* picture = Child("Main/Character")) {
    // The character id comes from the save; one without an offset keeps the picture unshifted.
    int offset = 0;
    // Character ids count from 1 and the offsets from 0, so id 1 uses PicOffset[0]. An id of 0
    // would otherwise wrap around to a huge index.
    if (character >= 1 && character <= PicOffset.size()) {
      offset = PicOffset[character - 1];
    } else {
      engine::Log::Warning("StatusManager: no picture offset for character " + std::to_string(character));
    }
    engine::Vec3 at = picture->LocalPosition();
    // Only the height is set, and it is set absolutely, so repeated calls do not add up.
    picture->SetLocalPosition({at.x, static_cast<float>(offset), at.z});
  }
  if (_StatusText != nullptr) _StatusText->SetText(Text(kStatusTitleText));
  if (_StatusValue != nullptr) _StatusValue->SetText(StatusLines());
  ShowEquipSlots();
  RefreshAbilityItems();
  engine::Node* equipView = _pinfo != nullptr ? _pinfo->Find("Equip") : nullptr;
  // ShowAbility is a toggle, so it is called only while the equipment view is still showing;
  // otherwise it would close the upgrades that were asked for.
  if (showAb && equipView != nullptr && equipView->ActiveSelf()) ShowAbility();
  CheckArrow();
  // Also leaves the page of play records, so every refresh ends on the main page.
  TransformUtil::SetActive(_Main, true);
  TransformUtil::SetActive(_Record, false);
  TransformUtil::SetLabel(Child("Main/AbilityPanel/Ability"), Text(kAbilityCaptionText));
}

// Returns five lines in a fixed order: reputation, attack, critical, speed, job experience. They
// go into one label beside the titles, so a line added or moved here has to match the titles'
// text. GameMain must exist.
std::string StatusManager::StatusLines() const {
  const GameMain& game = *GameMain::Inst;
  const PlayerUnit& hero = game.playerUnit;
  // Below the highest job this reads as experience gained over experience needed; from the highest
  // job on there is no next step to show.
  std::string job = hero.Job() < game.MaxJob() ? std::to_string(hero.JobExp()) + "/" + std::to_string(hero.NextJobExp())
                                               : "Max";
  auto withEquip = [](int64_t value, int64_t equip) {
    // The bracketed codes are colour markup around the equipment's share: 120 with 30 from
    // equipment becomes "120", then "(+30)" in green.
    return std::to_string(value) + " [00FF00](+" + std::to_string(equip) + ")[-]";
  };
  return std::to_string(hero.Reputation()) + "\n" + withEquip(hero.GetAttack(), hero.GetEquipsAtk()) + "\n" +
         withEquip(hero.GetCri(), hero.GetEquipsCri()) + "\n" + withEquip(hero.GetSpeed(), hero.GetEquipsSpd()) +
         "\n" + job;
}

void StatusManager::ShowEquipSlots() {
  const PlayerUnit& hero = GameMain::Inst->playerUnit;
  // The order hand, head, accessory has to match the order of the children under Equip. The loop
  // runs over _EquipItems, so this array needs an entry for each of its elements.
  const uint64_t worn[3] = {hero.Equip_Hand(), hero.Equip_Head(), hero.Equip_Acce2()};
  for (size_t i = 0; i < _EquipItems.size(); ++i) {
    engine::Node* slot = _EquipItems[i];
    if (slot == nullptr) continue;
    // Uid 0 means nothing is worn. A uid the bag does not know is logged and then shown like an
    // empty slot.
    const ItemUnit* stack = worn[i] != 0 ? GameMain::Inst->ItemPack.Find(worn[i]) : nullptr;
    if (worn[i] != 0 && stack == nullptr) engine::Log::Warning("StatusManager: worn uid " + std::to_string(worn[i]) + " is not in the bag");
    TransformUtil::SetLabel(slot->Find("Text"), stack != nullptr ? stack->Name() : Text(kEmptySlotText));
    if (auto* pic = TransformUtil::FindChildComponent<engine::Sprite>(slot, "Pic")) {
      pic->SetSpriteName(stack != nullptr ? stack->Art() : "");
    }
  }
}

void StatusManager::RefreshAbilityItems() {
  // Ids and rows are paired by position, and the shorter list sets the limit, so nothing is set up
  // when Wake found no template row.
  for (size_t i = 0; i < abilityIDs.size() && i < ailityItems.size(); ++i) ailityItems[i]->Init(abilityIDs[i]);
}

void StatusManager::CheckArrow() {
  const std::vector<uint8_t>& owned = GameMain::Inst->CharacterList;
  uint8_t chosen = GameMain::Inst->playerUnit.CharacterID();
  // An arrow disappears at its end of the list. With characters 1, 3 and 4 owned, choosing 3 shows
  // both and choosing 4 only the left one. An empty list shows both, but ChangeCh then finds no
  // neighbour and changes nothing.
  TransformUtil::SetActive(ArrowR, owned.empty() || owned.back() != chosen);
  TransformUtil::SetActive(ArrowL, owned.empty() || owned.front() != chosen);
}

void StatusManager::ShowAbility() {
  engine::Node* equipView = _pinfo != nullptr ? _pinfo->Find("Equip") : nullptr;
  engine::Node* statusText = _pinfo != nullptr ? _pinfo->Find("StatusText") : nullptr;
  // The active flag of the equipment view is the only record of which view is open. Anything else
  // that switches that node also changes what the next call does.
  if (equipView != nullptr && equipView->ActiveSelf()) {
    equipView->SetActive(false);
    PlayTween(statusText, true);
    PlayTween(_abilityPanel, true);
    TransformUtil::SetActive(_EvaGroup, false);
  } else {
    TransformUtil::SetActive(equipView, true);
    // Plays the same two tweens backwards, returning the panel and the stats to where they were
    // before the upgrades opened.
    PlayTween(_abilityPanel, false);
    PlayTween(statusText, false);
    TransformUtil::SetActive(_EvaGroup, true);
  }
}

void StatusManager::OpenAbility() {
  engine::Node* equipView = _pinfo != nullptr ? _pinfo->Find("Equip") : nullptr;
  // Works in one direction only: when the upgrades are already open, a further call leaves them
  // open.
  if (equipView != nullptr && equipView->ActiveSelf()) ShowAbility();
}

// A single light serves all rows and moves to the one tapped last. AbilityItem calls this before
// checking the money, so a refused purchase is marked as well.
void StatusManager::ShowClickLight(engine::Node* p) {
  if (ClickLight == nullptr || p == nullptr) return;
  ClickLight->SetActive(true);
  ClickLight->SetParent(p);
  // The position is relative to the new parent, so it has to be reset after the move for the light
  // to sit on the row's origin.
  ClickLight->SetLocalPosition({0, 0, 0});
  if (ClickLight->ChildCount() > 0) TransformUtil::PlayerTweener(ClickLight->Child(0));
}

void StatusManager::ChangeCh(engine::Node* bt) {
  if (bt == nullptr || GameMain::Inst == nullptr) return;
  GameMain& game = *GameMain::Inst;
  const std::vector<uint8_t>& owned = game.CharacterList;
  uint8_t chosen = game.playerUnit.CharacterID();
  auto at = std::find(owned.begin(), owned.end(), chosen);
  uint8_t next = 0;
  if (bt->Name() == "ArrowR") {
    // Stops at the last character instead of wrapping round to the first, and also when the chosen
    // one is not in the list.
    if (at == owned.end() || at + 1 == owned.end()) return;
    next = *(at + 1);
  } else {
    // The first entry equal to the chosen one at a position other than 0.
    auto later = owned.size() > 1 ? std::find(owned.begin() + 1, owned.end(), chosen) : owned.end();
    if (later == owned.end()) return;
    // The search began at position 1, so there is always an entry before the match. With 1, 3 and
    // 4 owned and 4 chosen, the match is at position 2 and the result is 3.
    next = *(later - 1);
  }
  game.saveData.playerAB.CharacterID = next;
  // The id goes into the save data and its effect into the running hero, both before Enter, which
  // reads the hero's stats and picture afresh.
  game.playerUnit.SetChEffect(next);
  Enter(false);
}

void StatusManager::ClickEquip(engine::Node* bt) {
  if (bt == nullptr || ItemManager::Inst == nullptr) return;
  int slot = 0;
  const std::string& name = bt->Name();
  // The button's name carries the slot number: "2" opens the head page. A name that does not begin
  // with a number leaves slot at 0 and ends in the warning.
  std::from_chars(name.data(), name.data() + name.size(), slot);
  ItemManager& bag = *ItemManager::Inst;
  switch (slot) {
    case 1: bag.ShowItem(ItemPage::Weapon); break;
    case 2: bag.ShowItem(ItemPage::Head); break;
    case 3: bag.ShowItem(ItemPage::Equip); break;
    default: engine::Log::Warning("StatusManager: no bag page for slot " + name); break;
  }
  bag.onItemClose = [] {
    // Looks the screen up when the bag closes instead of holding a pointer, so nothing is called
    // once the screen is gone.
    if (Inst != nullptr) Inst->ClosItem();
  };
  bag.ShowMask(true);
  bag.onItemClick = [](ItemUnit*) { Pending::NotBuiltYet("ItemManager.ShowHint"); };
  TransformUtil::SetActive(_pinfo, false);
}

void StatusManager::ClosItem() {
  if (ItemManager::Inst != nullptr) ItemManager::Inst->ShowMask(false);
  // Refreshes the worn items and stats after a possible change in the bag, before the part hidden
  // by ClickEquip is shown again. The view state survives the hiding because it is read from the
  // node's own flag.
  Enter(false);
  TransformUtil::SetActive(_pinfo, true);
}

std::string StatusManager::PlayTimeText(float seconds) {
  // Whole minutes are taken first and then split, so 3725 seconds become 62 minutes, shown as 1
  // hour and 2 minutes; the seconds left over are dropped.
  int64_t minutes = CommonFunction::FloatToInt64(seconds / 60.0f);
  return std::to_string(minutes / 60) + Text(kHoursText) + std::to_string(minutes % 60) + Text(kMinutesText);
}

void StatusManager::ShowRecord() {
  const GameMain& game = *GameMain::Inst;
  const PlayerSaveData& save = game.saveData;
  TransformUtil::SetActive(_Main, false);
  TransformUtil::SetActive(_Record, true);
  TransformUtil::SetLabel(Child("Record/Item"), Text(kRecordItemsText));
  TransformUtil::SetLabel(Child("Record/Text"), Text(kRecordTitleText));
  // The values go into one label beside the titles set above, so their order and number must
  // follow that text. The character count comes from the running game, the rest from the save
  // data.
  const std::string lines[] = {
      std::to_string(save.Record_StageLevel),     std::to_string(save.Record_TotalyClick),
      std::to_string(save.Record_TotalyKill),     std::to_string(save.Record_MvpKill),
      std::to_string(save.Record_HighDmg),        std::to_string(save.Record_CPS) + "/s",
      std::to_string(save.Record_ForgingLv1),     std::to_string(save.Record_ForgingLv2),
      std::to_string(save.Record_ForgingLv3),     std::to_string(save.Record_ForgingLv4),
      std::to_string(game.CharacterList.size()),  std::to_string(save.RebornTimes),
      PlayTimeText(save.Record_Times),
  };
  std::string value;
  // The line break goes in front of every entry but the first, so the text does not end in an
  // empty line.
  for (const std::string& line : lines) value += (value.empty() ? "" : "\n") + line;
  TransformUtil::SetLabel(Child("Record/Value"), value);
}

// Only swaps the pages; the main page still shows what the last Enter wrote.
void StatusManager::CloseRecord() {
  TransformUtil::SetActive(_Main, true);
  TransformUtil::SetActive(_Record, false);
}

void StatusManager::Close() {
  if (GameMain::Inst == nullptr) return;
  GameMain::Inst->ShowUISingle(LastUI);
  Pending::NotBuiltYet("PlayerAnim.ReloadCh");
  // Tested after the switch above, so the adventure screen is entered afresh only if it is the one
  // now visible.
  if (UI_Adventure::Inst != nullptr && UI_Adventure::Inst->GetNode()->ActiveInHierarchy()) UI_Adventure::Inst->Enter();
  // Keeps the upgrades bought by single taps and the chosen character, neither of which is written
  // when it changes.
  GameMain::Inst->Save();
}

void StatusManager::Register() {
  engine::Templates::RegisterComponent<StatusManager>("StatusManager", {
      {"ChangeCh", &StatusManager::ChangeCh},
      {"ClickEquip", &StatusManager::ClickEquip},
      {"ShowRecord", &StatusManager::ShowRecord},
      {"CloseRecord", &StatusManager::CloseRecord},
      {"ShowAbility", &StatusManager::ShowAbility},
  });
  // CommonAbility::Register makes the same call, as both screens are built from these rows.
  AbilityItem::Register();
}
