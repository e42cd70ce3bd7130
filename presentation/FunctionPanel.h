// The HUD over the main scene: status strip, tower level, battle widgets, function buttons, radial menu and quick-item bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/MissionData.h"
#include "engine/Component.h"
#include "engine/Vector.h"

namespace engine {
class Collider;
class Grid;
class Label;
class Slider;
class Sprite;
class TweenAlpha;
}  // namespace engine

class QuickItems;

// Children the HUD looks up at Wake: "Status" (Level with its effect as first child, Lv, Name, Money, Dps, Ch,
// OldCoin, StarGroup, Star, Reborn, AddMoney, BossHp with Text, Value and wave), "StageTitle/Text",
// "RewardTip/Text", "BossChallenge/Label", "SaveButton/Text", "BuffPool", and "MenuFunction" with "MainBt/Text",
// "Menus" (F3, Grid with the radial buttons, Mask) and "Menus2" (F1, F5, F11 and the quick-item grid "Quick").
class FunctionPanel : public engine::Component {
 public:
  ENGINE_COMPONENT(FunctionPanel)
  // The single FunctionPanel, published by Wake.
  static FunctionPanel* Inst;
  ~FunctionPanel() override;

  // The tower level can never rise past this.
  static constexpr int32_t kMaxTowerLevel = 600;
  // Reborn stars shown at most; beyond it the label counts the rebirths.
  static constexpr int32_t kMaxStars = 13;
  // Seconds between two backups that the save button uploads.
  static constexpr int64_t kUploadSeconds = 16;

  // The status strip and the tower level.
  engine::Label* LevelText = nullptr;
  engine::Node* LevelEff = nullptr;
  engine::Label* status_Lv = nullptr;
  engine::Label* status_Name = nullptr;
  engine::Label* status_Money = nullptr;
  engine::Label* status_Dps = nullptr;
  engine::Sprite* ch = nullptr;
  engine::Label* _oldCoin = nullptr;
  engine::Grid* StarGroup = nullptr;
  engine::Node* Star = nullptr;
  engine::Label* _Reborn = nullptr;
  // The boss hit-point bar with its slider, alpha tween, name, value and wave labels.
  engine::Node* bossHp = nullptr;
  engine::Slider* bossHpSlide = nullptr;
  engine::TweenAlpha* bossHpTa = nullptr;
  engine::Label* bossName = nullptr;
  engine::Label* bossValue = nullptr;
  engine::Label* wave = nullptr;
  engine::Node* _StageTitle = nullptr;
  engine::Node* RewardTip = nullptr;
  // The missions of the tower-level condition, in table order.
  std::vector<MissionData> MissionCheck;
  std::string speed_str;
  std::string click_str;
  // Local ticks of the last upload started by the save button; the HUD's creation at first.
  int64_t saveTime = 0;

  // The function buttons: the radial fan's parent, all its buttons, the shown ones, and the two menus.
  engine::Node* _grid = nullptr;
  std::vector<engine::Node*> funbts;
  std::vector<engine::Node*> curFunbts;
  engine::Node* _menus = nullptr;
  engine::Node* _menus2 = nullptr;
  engine::Node* MainBt = nullptr;
  float Radius = 500.0f;
  // The quick-item bar and its slots.
  engine::Grid* _QuickGrid = nullptr;
  std::vector<QuickItems*> _QuickItems;

  // Stamps the HUD's creation as the time of the last upload.
  void Awake() override;
  // Sets the HUD up once, during the main-scene build: widgets, buttons, tower level, buffs and quick items.
  void Wake();
  // Whether the HUD is shown.
  bool IsActive() const;
  // Shows or hides the HUD; showing refreshes the strip, the reward tip and the stars; the buttons are always checked.
  void ActiveFunctionPanel(bool value);

  // Redraws the status strip from the hero and the save: level and job, name, money, picture and old coins.
  void UpdateStates();
  // Shows the stage-reward tip exactly while a stage reward is waiting.
  void CheckSTR();
  // Whether a stage reward below the current tower level has not been taken yet.
  bool CheckSTRHasNew() const;
  // Adds reborn stars up to the rebirth count (at most 13) and shows the rebirth label from 14 on.
  void CheckStars();
  // Shows the money-gain pop-up with a signed, grouped amount.
  void ShowAddMoney(int64_t value);
  // Raises the tower level by value (nothing at the cap) with everything that follows a new level.
  void SetLevel(int32_t value);
  // Writes the attack line from the adventure's attack interval and money per hit (value is not shown).
  void SetDpsText(int64_t value);
  // Shows the hit-point bar of a monster: its name, the filled part cur of max, and cur as text.
  void SetBossHp(int64_t max, int64_t cur, const std::string& name);
  // Shows or hides the boss-challenge button.
  void ShowBossButton(bool value);
  // The boss-challenge button: starts the challenge of the pending boss.
  void OnBossChallenge();
  // Shows the stage title with the current stage's name.
  void ShowStageTitle();
  // The reward tip: opens the stage-reward screen.
  void ClickStageReward();
  // The save button: writes the save and uploads a backup when the last upload is 16 seconds old.
  void ManSave();
  // Kept for the screens that call it; it has no effect.
  void ActiveStageLevel(bool value);
  // The bag's close callback of the bag button: shows the HUD and closes the mask and the equipment panel.
  void _FunCloseItem();
  // The ranking board's close callback of the ranking button: closes the guild screen and shows the HUD.
  void AfterCloseRank();

  // The handler of every function button: runs the button's action by its name, replays its tween and saves.
  void ClickFunctions(engine::Node* bt);
  // Runs a function button's action by name ("F1" to "F13"); any other name only does the common part.
  void ClickFunctionStr(std::string_view value);
  // The status strip: opens the player status panel.
  void ClickStatus();
  // Opens (show true, also when already open) or toggles (false) the radial function menu, then saves.
  void MainBtClick(bool show);
  // Shows the conditional buttons by the progress rules, rebuilds the shown radial list and sets the captions.
  void CheckBtActive();
  // The fan offsets of count buttons on a half circle of radius, left to right over the main button.
  static std::vector<engine::Vec3> GetMenuItemPosition(int32_t count, float radius);
  // Hides the radial menu and lets its mask take taps again.
  void DisableMenu();
  // Lets the radial menu's mask take taps again.
  void EnableMenuBtCol();
  // Fills every quick slot from the save's quick-item ids.
  void RefreshQuickItems();
  // Shows or hides the quick-item bar.
  void ShowQuickPanel(bool value);

  // Makes the HUD, its quick slots and the buff row known to templates, with the HUD's button handlers.
  static void Register();

 private:
  // The HUD's node at a path; logged when missing.
  engine::Node* Child(std::string_view path) const;
  template <class T>
  T* ComponentAt(std::string_view path) const;
  void FindStatusWidgets();
  void FindMenuWidgets();
  void SetupQuickItems();
  // Sets the caption label "Text" of a function button to a string id.
  void SetCaption(std::string_view button, uint16_t strID);
  // Moves every shown radial button between the main button and its fan place.
  void MoveFan(const std::vector<engine::Vec3>& offsets, bool opening);
  void OpenMenu(const std::vector<engine::Vec3>& offsets);
  void CloseMenu(const std::vector<engine::Vec3>& offsets);
  void SetMaskCollider(bool on);
  void OpenBag();
  // Starts the first mission of the tower-level condition whose state lets it start.
  void CheckTowerMissions();
};
