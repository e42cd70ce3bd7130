// The hero status screen: name, levels, money, evaluation score, stats with equipment, worn items, the five
// hero upgrade rows, the character switch and the page of play records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/UIMember.h"
#include "engine/Component.h"

namespace engine {
class Label;
class Texture;
}  // namespace engine

class AbilityItem;

class StatusManager : public engine::Component {
 public:
  ENGINE_COMPONENT(StatusManager)
  // The template of the screen's content, merged into the overlay's panel node when it wakes.
  static constexpr const char* kScreenTemplate = "UIPrefab/StatusPanel";
  // The name of the click highlight, which moves from row to row (also into the shared upgrade panel).
  static constexpr const char* kClickLightName = "ClickLight";

  // The single StatusManager, published by Wake.
  static StatusManager* Inst;
  ~StatusManager() override;

  engine::Label* _name = nullptr;
  engine::Label* _Lv = nullptr;
  engine::Label* _Money = nullptr;
  engine::Label* _Stage = nullptr;
  engine::Label* _AccedRate = nullptr;
  engine::Label* _Eva = nullptr;
  engine::Label* _EvaText = nullptr;
  engine::Label* _StatusText = nullptr;
  engine::Label* _StatusValue = nullptr;
  engine::Texture* _ChPic = nullptr;
  engine::Node* _EvaGroup = nullptr;
  engine::Node* ArrowR = nullptr;
  engine::Node* ArrowL = nullptr;
  // The hand, head and accessory slots.
  std::array<engine::Node*, 3> _EquipItems{};
  engine::Node* _pinfo = nullptr;
  engine::Node* _abilityPanel = nullptr;
  engine::Node* ClickLight = nullptr;
  engine::Node* _Main = nullptr;
  engine::Node* _Record = nullptr;
  // The upward shift of the character picture for the characters 1 to 7.
  static constexpr std::array<int, 7> PicOffset = {0, 0, 280, 280, 0, 0, 0};
  // One effect id per upgrade row: hero level, attack, critical, speed and click money.
  static constexpr std::array<uint16_t, 5> abilityIDs = {10001, 10002, 10003, 10004, 10005};
  std::vector<AbilityItem*> ailityItems;
  // The screen to return to.
  UIMember LastUI = UIMember::None;

  // Sets the screen up once, from the overlay's wake.
  void Wake();
  // Opens or redraws the screen; showAb folds it to the ability view.
  void Enter(bool showAb);
  // Returns to the screen shown before, reloads the hero figure and writes the save.
  void Close();
  // Switches to the ability view when the equipment view is showing.
  void OpenAbility();
  // Switches between the equipment view and the ability view.
  void ShowAbility();
  // Moves the click highlight onto an upgrade row, wherever that row stands.
  void ShowClickLight(engine::Node* p);
  // An arrow: "ArrowR" takes the next owned character, any other the previous one.
  void ChangeCh(engine::Node* bt);
  // A worn slot "1", "2" or "3": opens the bag on the weapon, head or equipment page as the item picker.
  void ClickEquip(engine::Node* bt);
  // Opens the page of play records.
  void ShowRecord();
  // Returns from the page of play records.
  void CloseRecord();
  // Fills the five upgrade rows.
  void RefreshAbilityItems();
  // Shows each arrow unless the chosen character is at that end of the owned list.
  void CheckArrow();
  // The item picker's close callback: back to the screen.
  void ClosItem();

  // The text of a play time in seconds: whole hours and minutes with their unit texts.
  static std::string PlayTimeText(float seconds);

  // Makes the screen, its rows and its button handlers known to templates.
  static void Register();

 private:
  engine::Node* Child(std::string_view path) const;
  engine::Label* LabelAt(std::string_view path) const;
  void ShowEquipSlots();
  std::string StatusLines() const;
};
