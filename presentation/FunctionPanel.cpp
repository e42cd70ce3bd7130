// The HUD over the main scene: status strip, tower level, battle widgets, function buttons, radial menu and quick-item bar.
#include "presentation/FunctionPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "adventure/BossAppearManager.h"
#include "adventure/BuffManager.h"
#include "adventure/TowerProgress.h"
#include "adventure/UI_Adventure.h"
#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/TransformUtil.h"
#include "core/UI_Common.h"
#include "engine/Clock.h"
#include "engine/Collider.h"
#include "engine/Grid.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/TweenAlpha.h"
#include "engine/TweenPosition.h"
#include "forge/ItemManager.h"
#include "online/CorutineInstance.h"
#include "presentation/QuickItems.h"
#include "presentation/SoundManager.h"
#include "presentation/UI_Main.h"
#include "progression/StatusManager.h"

// Finds the HUD's widgets by child path, fills them from the save and the running battle, and
// turns button presses into screen changes by the pressed node's name. Wake comes before the other
// calls, because it publishes Inst and looks up the widgets they write to. ActiveFunctionPanel
// shows or hides the whole HUD and refreshes its data on showing. A press on the main button runs
// through CheckBtActive, which collects the visible buttons, then GetMenuItemPosition, which
// places them on a half circle, then OpenMenu or CloseMenu, and MoveFan, whose last slide finishes
// the change.
FunctionPanel* FunctionPanel::Inst = nullptr;

namespace {

// The constants ending in Text are string-table ids, resolved through Text() or handed to
// TransformUtil::SetLabel, so they must stay in step with the table's rows.
constexpr uint16_t kRebornText = 600;
constexpr uint16_t kMainBtClosedText = 877;
constexpr uint16_t kMainBtOpenText = 878;
constexpr uint16_t kWaveText = 879;
constexpr uint16_t kSavedText = 880;
constexpr uint16_t kRewardTipText = 881;
constexpr uint16_t kSpeedText = 894;
constexpr uint16_t kClickText = 895;
constexpr uint16_t kSaveButtonText = 912;
constexpr uint16_t kBossButtonText = 914;
// The mission condition of the tower level.
constexpr uint8_t kTowerLevelCondition = 1;
// The donation level's effect row; the ranking button needs level 2.
constexpr uint16_t kDonationEffect = 10009;
// Seconds a radial button takes between the main button and its fan place.
constexpr float kFanSeconds = 0.2f;

// A function button's caption and the rule that shows it (none: always shown).
struct FunctionButton {
  // The node name of the button; CheckBtActive and SetCaption look the node up by it, and
  // ClickFunctionStr compares against the same names.
  const char* name;
  uint16_t caption;
  // CheckBtActive calls this without a null test, so a radial button without a condition carries
  // Always instead of a null pointer.
  bool (*shown)(const PlayerSaveData& save);
};

bool Always(const PlayerSaveData&) { return true; }

// The stage rules compare with the record level, so a button stays unlocked when the current level
// drops. The limits are exclusive: F2 appears at record 9, F4 at 13, F7 at 31.
const FunctionButton kRadialButtons[] = {
    {"F2", 861, [](const PlayerSaveData& save) { return save.Record_StageLevel > 8; }},
    {"F4", 862, [](const PlayerSaveData& save) { return save.Record_StageLevel > 12; }},
    {"F6", 863, Always},
    {"F7", 864, [](const PlayerSaveData& save) { return save.Record_StageLevel > 30; }},
    {"F8", 865,
     [](const PlayerSaveData&) {
       // Value 1 gives 2 > 2 and hides the button, value 2 gives 3 > 2 and shows it.
       // GameMain::Inst is used unchecked here, which holds because CheckBtActive returns early
       // without it.
       return static_cast<int64_t>(GameMain::Inst->GetEffValue(kDonationEffect).Value) + 1 > 2;
     }},
    {"F9", 866, Always},
    {"F10", 860, Always},
};
constexpr uint16_t kMainScreenCaption = 859;
const FunctionButton kSecondRow[] = {{"F1", 867, Always}, {"F5", 868, Always}, {"F11", 870, Always}};

std::string Text(uint16_t id) { return DataTableManager::GetTableString(id); }

void PlaySound(std::string_view clip) {
  if (SoundManager::Inst != nullptr) SoundManager::Inst->PlaySound(clip);
}

// Accepts a null label, so a widget that the lookup failed to find costs its text and nothing
// more.
void SetText(engine::Label* label, const std::string& text) {
  if (label != nullptr) label->SetText(text);
}

// Tests the whole parent chain, so an adventure screen that is active itself but lies under a
// hidden parent counts as not shown.
bool AdventureShown() {
  return UI_Adventure::Inst != nullptr && UI_Adventure::Inst->GetNode()->ActiveInHierarchy();
}

}  // namespace

// The comparison keeps a newer panel published: if another one has already set Inst in its Wake,
// destroying this one must not clear it.
FunctionPanel::~FunctionPanel() {
  if (Inst == this) Inst = nullptr;
}

// Starts the upload interval that ManSave measures, so the first upload also has to wait
// kUploadSeconds from here.
void FunctionPanel::Awake() { saveTime = engine::Clock::NowTicks(); }

engine::Node* FunctionPanel::Child(std::string_view path) const {
  engine::Node* node = Find(path);
  if (node == nullptr) engine::Log::Error("FunctionPanel: no child " + std::string(path));
  return node;
}

// A missing child is logged by Child and a missing component here, so each failed lookup leaves
// exactly one message. The result is null in both cases and callers have to expect that.
template <class T>
T* FunctionPanel::ComponentAt(std::string_view path) const {
  engine::Node* node = Child(path);
  T* component = node != nullptr ? node->GetComponent<T>() : nullptr;
  if (node != nullptr && component == nullptr) {
    engine::Log::Error("FunctionPanel: child " + std::string(path) + " lacks the component the HUD uses there");
  }
  return component;
}

// The two Find calls come first because the lines after them write to the widgets they store.
// GameMain and its battle save must already exist, since battleSave() is read without a check.
void FunctionPanel::Wake() {
  Inst = this;
  FindStatusWidgets();
  FindMenuWidgets();
  SetText(LevelText, std::to_string(GameMain::battleSave().StageLevel));
  MissionCheck = DataTableManager::GetMission(kTowerLevelCondition);
  TransformUtil::SetActive(_StageTitle, false);
  TransformUtil::SetActive(bossHp, false);
  if (auto* buffs = ComponentAt<BuffManager>("BuffPool")) buffs->Wake();
  SetupQuickItems();
  SetText(wave, Text(kWaveText) + ":--");
  if (MainBt != nullptr) TransformUtil::SetLabel(MainBt->Find("Text"), kMainBtClosedText);
  // Both captions are kept because SetDpsText builds its text from them on each call without going
  // back to the string table.
  speed_str = Text(kSpeedText);
  click_str = Text(kClickText);
  TransformUtil::SetLabel(Child("SaveButton/Text"), kSaveButtonText);
  TransformUtil::SetLabel(Child("BossChallenge/Label"), kBossButtonText);
}

void FunctionPanel::FindStatusWidgets() {
  LevelText = ComponentAt<engine::Label>("Status/Level");
  // The level-up effect is the first child of the level label; it stays null when the label is
  // missing or has no child.
  LevelEff = LevelText != nullptr && LevelText->GetNode()->ChildCount() > 0 ? LevelText->GetNode()->Child(0) : nullptr;
  status_Lv = ComponentAt<engine::Label>("Status/Lv");
  status_Name = ComponentAt<engine::Label>("Status/Name");
  status_Money = ComponentAt<engine::Label>("Status/Money");
  status_Dps = ComponentAt<engine::Label>("Status/Dps");
  ch = ComponentAt<engine::Sprite>("Status/Ch");
  _oldCoin = ComponentAt<engine::Label>("Status/OldCoin");
  StarGroup = ComponentAt<engine::Grid>("Status/StarGroup");
  Star = Child("Status/Star");
  // This star is the pattern that CheckStars clones. It stays hidden and lies outside StarGroup,
  // so it is not counted among the stars shown there.
  TransformUtil::SetActive(Star, false);
  _Reborn = ComponentAt<engine::Label>("Status/Reborn");
  SetText(_Reborn, "");
  // The next three lookups use one node: as the object to show or hide, as the bar to fill and as
  // the fade to play.
  bossHp = Child("Status/BossHp");
  bossHpSlide = ComponentAt<engine::Slider>("Status/BossHp");
  bossHpTa = ComponentAt<engine::TweenAlpha>("Status/BossHp");
  bossName = ComponentAt<engine::Label>("Status/BossHp/Text");
  bossValue = ComponentAt<engine::Label>("Status/BossHp/Value");
  wave = ComponentAt<engine::Label>("Status/BossHp/wave");
  _StageTitle = Child("StageTitle");
  RewardTip = Child("RewardTip");
}

void FunctionPanel::FindMenuWidgets() {
  _menus = Child("MenuFunction/Menus");
  _menus2 = Child("MenuFunction/Menus2");
  MainBt = Child("MenuFunction/MainBt");
  _grid = Child("MenuFunction/Menus/Grid");
  // Emptied first so that a second lookup does not list the buttons twice. The list holds plain
  // pointers to nodes the grid owns, so it is valid only while those children exist.
  funbts.clear();
  if (_grid != nullptr) {
    for (const auto& button : _grid->Children()) funbts.push_back(button.get());
  }
  _QuickGrid = ComponentAt<engine::Grid>("MenuFunction/Menus2/Quick");
}

// The grid's first child serves as the pattern row and starts the list. CommonInitSize then
// receives the number of saved slots, and the rows are laid out before they are filled. At the end
// the bar is shown or hidden as the save's UseQuickItem says.
void FunctionPanel::SetupQuickItems() {
  if (_QuickGrid == nullptr || GameMain::Inst == nullptr) return;
  engine::Node* grid = _QuickGrid->GetNode();
  if (_QuickItems.empty() && grid->ChildCount() > 0) {
    if (auto* first = grid->Child(0)->GetComponent<QuickItems>()) _QuickItems.push_back(first);
  }
  if (_QuickItems.empty()) {
    engine::Log::Error("FunctionPanel: the quick-item grid has no slot row");
    return;
  }
  CommonFunction::CommonInitSize(static_cast<int>(GameMain::Inst->saveData.QuickItems.size()), _QuickItems,
                                 _QuickGrid);
  _QuickGrid->Reposition();
  RefreshQuickItems();
  ShowQuickPanel(GameMain::Inst->saveData.UseQuickItem);
}

// Reports the panel's own flag and not that of its parents, which matches what ActiveFunctionPanel
// sets.
bool FunctionPanel::IsActive() const { return GetNode()->ActiveSelf(); }

// Player data, reward tip and stars are refreshed on showing only; button visibility and captions
// are renewed on hiding too.
void FunctionPanel::ActiveFunctionPanel(bool value) {
  GetNode()->SetActive(value);
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowPostLog(false);
  if (value) {
    UpdateStates();
    CheckSTR();
    CheckStars();
  }
  CheckBtActive();
  // CheckBtActive captions the fan and F3 but not the second row, so that is done here.
  for (const FunctionButton& button : kSecondRow) SetCaption(button.name, button.caption);
}

void FunctionPanel::UpdateStates() {
  if (GameMain::Inst == nullptr) return;
  const PlayerSaveData& save = GameMain::Inst->saveData;
  const PlayerUnit& hero = GameMain::Inst->playerUnit;
  SetText(status_Lv, "Lv. " + std::to_string(hero.Lv()) + " /Job. " + std::to_string(hero.Job()));
  SetText(status_Name, save.PlayerName);
  SetText(status_Money, save.GetMoneyStr() + " z");
  if (ch != nullptr) ch->SetSpriteName("ch_" + std::to_string(hero.CharacterID()));
  SetText(_oldCoin, std::to_string(save.OldCoin) + " x");
}

void FunctionPanel::CheckSTR() {
  bool waiting = CheckSTRHasNew();
  TransformUtil::SetActive(RewardTip, waiting);
  if (waiting && RewardTip != nullptr) TransformUtil::SetLabel(RewardTip->Find("Text"), kRewardTipText);
}

// A row waits when its level lies below the current battle level and its effect value is still 0.
// With ParmF 10, level 10 gives 10 < 10 and no tip, while level 11 gives one. The first match ends
// the search.
bool FunctionPanel::CheckSTRHasNew() const {
  if (GameMain::Inst == nullptr) return false;
  const int64_t level = GameMain::battleSave().StageLevel;
  for (const EffectData& row : GameMain::Inst->StageRewardGroup) {
    if (static_cast<int64_t>(row.ParmF) < level && GameMain::Inst->GetEffValue(row.ID).Value == 0) return true;
  }
  return false;
}

// Stars already in the group count, so a repeated call clones just the missing ones: with 2
// present and 3 wanted, one is added. A negative rebirth count is clamped to 0.
void FunctionPanel::CheckStars() {
  if (GameMain::Inst == nullptr || StarGroup == nullptr || Star == nullptr) return;
  const int32_t reborn = GameMain::Inst->saveData.RebornTimes;
  const int32_t wanted = std::clamp(reborn, 0, kMaxStars);
  engine::Node* group = StarGroup->GetNode();
  while (group->ChildCount() < wanted) Star->Clone(group)->SetActive(true);
  StarGroup->Reposition();
  // Above the star limit the text gives the full rebirth count, not the part beyond the limit; up
  // to the limit it is cleared.
  SetText(_Reborn, reborn > kMaxStars ? Text(kRebornText) + "x" + std::to_string(reborn) : "");
}

void FunctionPanel::ShowAddMoney(int64_t value) {
  engine::Node* popUp = Child("Status/AddMoney");
  if (popUp == nullptr) return;
  // The plus sign is added from 1 upward, so an amount of 0 appears without a sign.
  TransformUtil::SetLabel(popUp, (value >= 1 ? "+" : "") + engine::GroupThousands(value) + " z");
  popUp->SetActive(true);
  TransformUtil::PlayerAllTweener(popUp);
}

// When TowerProgress refuses the level, the method returns before any widget, effect or map is
// touched. The reward tip is checked after the change because CheckSTRHasNew reads the level from
// the battle save.
void FunctionPanel::SetLevel(int32_t value) {
  if (GameMain::Inst == nullptr) return;
  BattleSave& bs = GameMain::battleSave();
  // The level and its record follow the battle's own rule, which stops at the cap.
  if (!TowerProgress::SetLevel(bs, GameMain::Inst->saveData, value)) return;
  // Shows the stored level rather than the argument, so the label agrees with whatever
  // TowerProgress wrote.
  SetText(LevelText, std::to_string(bs.StageLevel));
  if (LevelText != nullptr) TransformUtil::PlayerTweener(LevelText->GetNode());
  TransformUtil::SetActive(LevelEff, true);
  TransformUtil::PlayerAllTweener(LevelEff);
  if (UI_Adventure::Inst != nullptr) UI_Adventure::Inst->GetMonsterGroup();
  if (UI_Adventure::Inst != nullptr) UI_Adventure::Inst->MoveMap(0);
  CheckSTR();
  CheckTowerMissions();
  SetText(wave, Text(kWaveText) + ":--");
}

void FunctionPanel::CheckTowerMissions() {
  // Whether a tower mission may start is the mission state's own rule, which does not exist yet.
  if (!MissionCheck.empty()) Pending::NotBuiltYet("MissionSave.CheckActive");
}

// Builds two lines from the adventure's auto-attack speed and click money, both taken as 0 without
// an adventure. A speed of 1.5 reads as 1.50s on the first line and money of 200 as /200 z on the
// second, each after its cached caption.
void FunctionPanel::SetDpsText(int64_t) {
  float speed = UI_Adventure::Inst != nullptr ? UI_Adventure::Inst->AutoAtkSpeed : 0.0f;
  int64_t money = UI_Adventure::Inst != nullptr ? UI_Adventure::Inst->ClickMoney : 0;
  char seconds[32];
  std::snprintf(seconds, sizeof(seconds), "%.2f", static_cast<double>(speed));
  SetText(status_Dps, speed_str + " " + seconds + "s\n" + click_str + "/" + engine::GroupThousands(money) + " z");
}

void FunctionPanel::SetBossHp(int64_t max, int64_t cur, const std::string& name) {
  TransformUtil::SetActive(bossHp, true);
  if (bossHpTa != nullptr) CommonFunction::CommonPlayTweener(bossHpTa);
  SetText(bossName, name);
  // A monster without hit points has nothing to fill; the ratio would be infinite or undefined.
  float ratio = max > 0 ? (1.0f / static_cast<float>(max)) * static_cast<float>(cur) : 0.0f;
  // The bar takes a fraction of the maximum: 50 of 200 hit points gives 1/200 * 50 = 0.25.
  if (bossHpSlide != nullptr) bossHpSlide->SetValue(ratio);
  SetText(bossValue, engine::GroupThousands(cur) + " Hp");
}

void FunctionPanel::ShowBossButton(bool value) { TransformUtil::SetActive(Child("BossChallenge"), value); }

void FunctionPanel::OnBossChallenge() {
  if (UI_Adventure::Inst == nullptr || UI_Adventure::Inst->bossManager == nullptr) {
    engine::Log::Error("FunctionPanel: no boss challenge to start");
    return;
  }
  UI_Adventure::Inst->bossManager->OnChallenge();
}

void FunctionPanel::ShowStageTitle() {
  if (_StageTitle == nullptr) return;
  _StageTitle->SetActive(true);
  const StageData& stage = DataTableManager::GetStageData(GameMain::battleSave().ID);
  TransformUtil::SetLabel(_StageTitle->Find("Text"), stage.NameID);
  TransformUtil::PlayerAllTweener(_StageTitle);
}

void FunctionPanel::ClickStageReward() { Pending::NotBuiltYet("UI_StageReward.Show"); }

// The local save and its hint happen on each press, while the upload is limited to one per
// kUploadSeconds.
void FunctionPanel::ManSave() {
  if (GameMain::Inst == nullptr) return;
  GameMain::Inst->Save();
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowFloatHint(Text(kSavedText));
  const int64_t now = engine::Clock::NowTicks();
  if (now - saveTime < kUploadSeconds * engine::Clock::kTicksPerSecond) return;
  // The interval restarts before the data is sent, whatever becomes of the upload, so quick
  // repeated presses cannot send again.
  saveTime = now;
  if (CorutineInstance::Inst != nullptr) CorutineInstance::Inst->SendInheritData(GameMain::Inst->saveData.UID, {});
  engine::Log::Info("傳送資料");
}

void FunctionPanel::ActiveStageLevel(bool) {}

// Undoes OpenBag: the HUD returns, which also refreshes its data, and the bag's mask and equipment
// panel are switched off.
void FunctionPanel::_FunCloseItem() {
  ActiveFunctionPanel(true);
  if (ItemManager::Inst != nullptr) {
    ItemManager::Inst->ShowMask(false);
    ItemManager::Inst->SetEquipPanel(false);
  }
}

void FunctionPanel::AfterCloseRank() {
  Pending::NotBuiltYet("UI_Guild.Close");
  ActiveFunctionPanel(true);
}

// The node's name selects the action, so renaming a button in the template changes what it does.
// Saving comes last, so changes made by the action are included.
void FunctionPanel::ClickFunctions(engine::Node* bt) {
  if (bt == nullptr) return;
  ClickFunctionStr(bt->Name());
  TransformUtil::PlayerTweener(bt);
  if (GameMain::Inst != nullptr) GameMain::Inst->Save();
}

// Each name, even an unknown one, first plays the click sound and hides the boss bar, the stage
// title and an open post log. A branch that needs one of them has to show it again.
void FunctionPanel::ClickFunctionStr(std::string_view value) {
  PlaySound("s_101");
  TransformUtil::SetActive(bossHp, false);
  TransformUtil::SetActive(_StageTitle, false);
  if (UI_Common::Inst != nullptr && UI_Common::Inst->IsPostLogActive()) UI_Common::Inst->ShowPostLog(false);

  if (value == "F1") {
    // An adventure already on screen is not entered a second time; the boss bar hidden above then
    // returns with the next SetBossHp.
    if (!AdventureShown() && UI_Adventure::Inst != nullptr) {
      engine::Log::Info("Click Battle");
      UI_Adventure::Inst->Enter();
      TransformUtil::SetActive(bossHp, true);
    }
    ShowStageTitle();
  } else if (value == "F2") {
    Pending::NotBuiltYet("UI_Market.Show");
  } else if (value == "F3") {
    // MainBtClick(false) toggles. F3 lies inside the radial menu, so a press on it finds the menu
    // open and closes it before the main screen is entered.
    MainBtClick(false);
    if (UI_Main::Inst != nullptr) UI_Main::Inst->Enter();
  } else if (value == "F4") {
    Pending::NotBuiltYet("UI_Guild.Enter");
    MainBtClick(false);
  } else if (value == "F5") {
    if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowPlayerStatus(false);
    if (StatusManager::Inst != nullptr) StatusManager::Inst->OpenAbility();
  } else if (value == "F6") {
    OpenBag();
  } else if (value == "F7") {
    Pending::NotBuiltYet("IllustrationManager.Show");
  } else if (value == "F8") {
    Pending::NotBuiltYet("UI_Guild.ClickRankBoard");
  } else if (value == "F9") {
    Pending::NotBuiltYet("SettingManager.Show");
  } else if (value == "F10") {
    Pending::NotBuiltYet("UI_Map.Show");
  } else if (value == "F11") {
    Pending::NotBuiltYet("PetManager.ShowPetItem");
  } else if (value == "F13") {
    if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowPostLog(true);
    ShowQuickPanel(false);
  }
}

void FunctionPanel::OpenBag() {
  ItemManager* bag = ItemManager::Inst;
  if (bag == nullptr) {
    engine::Log::Error("FunctionPanel: no bag to open");
    return;
  }
  // The HUD is hidden before the bag opens; _FunCloseItem, set below as the close handler, brings
  // it back.
  ActiveFunctionPanel(false);
  bag->ShowItem(bag->LastPage);
  // The handler goes through Inst instead of capturing this, so a bag closed after the HUD is gone
  // does nothing.
  bag->onItemClose = [] {
    if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->_FunCloseItem();
  };
  bag->onItemClick = [](ItemUnit*) { Pending::NotBuiltYet("ItemManager.ShowHint"); };
  bag->ShowMask(true);
  bag->SetEquipPanel(true);
  bag->showEquipFlag = true;
}

void FunctionPanel::ClickStatus() {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowPlayerStatus(false);
  PlaySound("s_101");
}

// With show true the menu is forced open; with false the call toggles it by its current state.
// OpenMenu, CloseMenu and MoveFan use _menus and MainBt unchecked and rely on the test at the top.
void FunctionPanel::MainBtClick(bool show) {
  if (_menus == nullptr || MainBt == nullptr) return;
  if (UI_Common::Inst != nullptr && UI_Common::Inst->IsPostLogActive()) UI_Common::Inst->ShowPostLog(false);
  // Must run before the offsets are computed, since it rebuilds curFunbts, whose size decides the
  // angles.
  CheckBtActive();
  // The mask's collider stays off while the buttons move; EnableMenuBtCol or DisableMenu switches
  // it on again when the slide ends.
  SetMaskCollider(false);
  TransformUtil::PlayerTweener(MainBt);
  std::vector<engine::Vec3> offsets = GetMenuItemPosition(static_cast<int32_t>(curFunbts.size()), Radius);
  // Hiding the menu makes the next test take the opening branch even if it was already open.
  if (show) _menus->SetActive(false);
  if (!_menus->ActiveSelf()) {
    OpenMenu(offsets);
  } else {
    CloseMenu(offsets);
  }
  if (GameMain::Inst != nullptr) GameMain::Inst->Save();
}

void FunctionPanel::OpenMenu(const std::vector<engine::Vec3>& offsets) {
  Pending::NotBuiltYet("DamageUIPool.Paused");
  _menus->SetActive(true);
  TransformUtil::SetLabel(MainBt->Find("Text"), kMainBtOpenText);
  if (auto* fade = _menus->GetComponent<engine::TweenAlpha>()) {
    fade->from = 0;
    fade->to = 1;
    CommonFunction::CommonPlayTweener(fade);
  }
  if (engine::Node* f3 = _menus->Find("F3")) {
    if (auto* slide = f3->GetComponent<engine::TweenPosition>()) slide->PlayForward();
  }
  MoveFan(offsets, true);
  TransformUtil::SetActive(_menus2, false);
  PlaySound("s_007");
}

// Leaves _menus active so that the fade and the slide remain visible; DisableMenu hides it once
// MoveFan has finished.
void FunctionPanel::CloseMenu(const std::vector<engine::Vec3>& offsets) {
  Pending::NotBuiltYet("DamageUIPool.Paused");
  if (auto* fade = _menus->GetComponent<engine::TweenAlpha>()) {
    fade->from = 1;
    fade->to = 0;
    CommonFunction::CommonPlayTweener(fade);
  }
  MoveFan(offsets, false);
  TransformUtil::SetLabel(MainBt->Find("Text"), kMainBtClosedText);
  if (engine::Node* f3 = _menus->Find("F3")) {
    if (auto* slide = f3->GetComponent<engine::TweenPosition>()) slide->PlayReverse();
  }
  TransformUtil::SetActive(_menus2, true);
}

// Slides the visible buttons between the main button and their places. With home at (100, 50) and
// an offset of (0, 80) the place is (100, 130); opening runs from home to place, closing the other
// way. A button without a tween is skipped, and the others keep their own offsets.
void FunctionPanel::MoveFan(const std::vector<engine::Vec3>& offsets, bool opening) {
  const engine::Vec3 home = MainBt->LocalPosition();
  engine::TweenPosition* last = nullptr;
  for (size_t i = 0; i < curFunbts.size() && i < offsets.size(); ++i) {
    auto* slide = curFunbts[i]->GetComponent<engine::TweenPosition>();
    if (slide == nullptr) {
      engine::Log::Error("FunctionPanel: radial button " + curFunbts[i]->Name() + " has no position tween");
      continue;
    }
    const engine::Vec3 place = home + offsets[i];
    slide->from = opening ? home : place;
    slide->to = opening ? place : home;
    slide->duration = kFanSeconds;
    // Drops the handler of an earlier run. Otherwise a close interrupted by an opening could still
    // call DisableMenu and hide the menu just opened.
    slide->ClearOnFinished();
    CommonFunction::CommonPlayTweener(slide);
    // The durations are all equal, so one handler on the last started tween is enough to mark the
    // end of the whole movement.
    last = slide;
  }
  auto done = [this, opening] {
    if (opening) {
      EnableMenuBtCol();
    } else {
      DisableMenu();
    }
  };
  if (last != nullptr) {
    last->AddOnFinishedOnce(done);
  } else {
    // With no tween to wait for, the final step runs at once; otherwise the mask's collider would
    // stay off and a closing menu would stay active.
    done();
  }
}

// Applies the visibility rules first and then collects the active buttons in grid order. A grid
// child that is not in kRadialButtons keeps its own state and takes a place in the fan when
// active.
void FunctionPanel::CheckBtActive() {
  if (GameMain::Inst == nullptr) return;
  const PlayerSaveData& save = GameMain::Inst->saveData;
  for (const FunctionButton& button : kRadialButtons) {
    engine::Node* node = _grid != nullptr ? _grid->Find(button.name) : nullptr;
    if (node == nullptr) continue;
    node->SetActive(button.shown(save));
    SetCaption(button.name, button.caption);
  }
  curFunbts.clear();
  for (engine::Node* button : funbts) {
    if (button->ActiveSelf()) curFunbts.push_back(button);
  }
  SetCaption("F3", kMainScreenCaption);
}

void FunctionPanel::SetCaption(std::string_view button, uint16_t strID) {
  // The buttons lie in the fan, beside it in the radial menu ("F3") or in the second row.
  engine::Node* node = nullptr;
  // The first parent that has the button wins, in the order fan, radial menu, second row; a button
  // found in none of them is ignored.
  for (engine::Node* parent : {_grid, _menus, _menus2}) {
    if (node == nullptr && parent != nullptr) node = parent->Find(button);
  }
  if (node == nullptr) return;
  if (engine::Node* caption = node->Find("Text")) TransformUtil::SetLabel(caption, strID);
}

// Spreads the buttons over the upper half circle, from -90 to 90 degrees measured from straight
// up, hence sine for x and cosine for y. Three buttons at radius 100 get a step of 360 / 4 = 90
// and stand at about (-100, 0), (0, 100) and (100, 0). A count of 0 or less gives an empty list.
std::vector<engine::Vec3> FunctionPanel::GetMenuItemPosition(int32_t count, float radius) {
  std::vector<engine::Vec3> positions;
  if (count <= 0) return positions;
  positions.reserve(static_cast<size_t>(count));
  // One button has no span to share out (the step would divide by zero); it stands straight above.
  const float step = count > 1 ? 360.0f / static_cast<float>(2 * count - 2) : 0.0f;
  const float start = count > 1 ? -90.0f : 0.0f;
  const float toRadians = std::numbers::pi_v<float> / 180.0f;
  for (int32_t i = 0; i < count; ++i) {
    const float angle = (step * static_cast<float>(i) + start) * toRadians;
    positions.push_back({std::sin(angle) * radius, std::cos(angle) * radius, 0.0f});
  }
  return positions;
}

// Final step of closing: hides the menu and leaves the mask's collider enabled, undoing the
// switch-off in MainBtClick.
void FunctionPanel::DisableMenu() {
  TransformUtil::SetActive(_menus, false);
  SetMaskCollider(true);
}

void FunctionPanel::EnableMenuBtCol() { SetMaskCollider(true); }

void FunctionPanel::SetMaskCollider(bool on) {
  engine::Node* mask = _menus != nullptr ? _menus->Find("Mask") : nullptr;
  if (auto* collider = mask != nullptr ? mask->GetComponent<engine::Collider>() : nullptr) collider->SetEnabled(on);
}

// Rows beyond the saved slots are set to item 0: with 5 rows and 3 slots, rows 3 and 4 get 0. The
// index passed along tells each row which slot it stands for.
void FunctionPanel::RefreshQuickItems() {
  if (GameMain::Inst == nullptr) return;
  const std::vector<uint16_t>& slots = GameMain::Inst->saveData.QuickItems;
  for (size_t i = 0; i < _QuickItems.size(); ++i) {
    _QuickItems[i]->Init(i < slots.size() ? slots[i] : uint16_t{0}, static_cast<int32_t>(i));
  }
}

// Changes the grid's visibility alone; the save's UseQuickItem setting stays as it is.
void FunctionPanel::ShowQuickPanel(bool value) {
  if (_QuickGrid != nullptr) _QuickGrid->GetNode()->SetActive(value);
}

// The handler names are what templates refer to, so they must match the template data. MainBtClick
// is bound with false, which makes a press toggle the menu. QuickItems and BuffManager are
// registered along with the HUD because Wake looks for both components among its children.
void FunctionPanel::Register() {
  engine::Templates::RegisterComponent<FunctionPanel>("FunctionPanel", {
      {"ClickFunctions", &FunctionPanel::ClickFunctions},
      {"MainBtClick", [](FunctionPanel& hud) { hud.MainBtClick(false); }},
      {"ClickStatus", &FunctionPanel::ClickStatus},
      {"OnBossChallenge", &FunctionPanel::OnBossChallenge},
      {"ClickStageReward", &FunctionPanel::ClickStageReward},
      {"ManSave", &FunctionPanel::ManSave},
  });
  QuickItems::Register();
  BuffManager::Register();
}
