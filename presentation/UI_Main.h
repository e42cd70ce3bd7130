// The hub: the shop with its entries to the forge, recipe book, bag, mail, platform upgrades and the two side
// tabs, the night tint, the two random visitors, and the platform-upgrade term of the evaluation score.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class UI_Main : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Main)
  // What the back button runs; a new one replaces the kept one without running it.
  using BackDel = std::function<void()>;
  // The shown tab.
  enum class PlatformDefine : int32_t { Main = 0, Intelligence = 1, Enhance = 2 };

  // The hub's entries below the main tab.
  static constexpr const char* kEntries = "PlatFormGroup/MainPlatform/Main/Scroll View/Background";
  // The forge screen's template, loaded into the hub when it wakes.
  static constexpr const char* kForgeTemplate = "UIPrefab/ForgingPanel";
  // Tower levels above which the side tabs open.
  static constexpr int32_t kIntelligenceFromStage = 30;
  static constexpr int32_t kEnhanceFromStage = 70;

  // The single UI_Main, published by Wake.
  static UI_Main* Inst;
  ~UI_Main() override;

  engine::Node* _forPanel = nullptr;
  engine::Node* _Main = nullptr;
  engine::Node* _MainPlat = nullptr;
  // The entry groups, each with a "Title" (tween) and a "Sprite" (tinted at night).
  std::vector<engine::Node*> FunctionGroup;
  engine::Node* _Intellengence = nullptr;
  engine::Node* _Enhance = nullptr;
  engine::Node* _backButton = nullptr;
  BackDel backDel;
  // The night tint: 152, 196, 255 of 255.
  engine::Color Night{0.59607846f, 0.7686275f, 1.0f, 1.0f};
  engine::Sprite* _Texture = nullptr;
  PlatformDefine curPlat = PlatformDefine::Main;
  engine::Label* PlatTitle = nullptr;
  // Whether the last mail check found mail.
  bool HasNewMail = false;

  // Sets the hub up once, during the main-scene build: the forge inside it and the side tabs.
  void Wake();
  // Shows the hub with its entries, night tint, mail marker and this visit's visitors.
  void Enter();
  // Shows the main tab's content or one of the side tabs.
  void PlatSwitch(PlatformDefine p);
  // Shows or hides the back button and keeps its callback.
  void SetBackBt(bool value, BackDel callback);
  // The back button: runs the kept callback once, hides the button and forgets the callback.
  void OnBackButtonClick();
  // "Forging": opens the forge over the bag window and hides the title bar.
  void ShowForging();
  // The forge closed: hides it and shows the HUD and the title bar again.
  void CloseForging();
  // "Formula": opens the recipe book at its first page.
  void ShowFormulaPanel();
  // "Storage": opens the bag window at its last page with the equipment panel.
  void ShowItem();
  // The bag closed after "Storage": the HUD back, the mask and the equipment panel away.
  void CloseItem();
  // "GoIntellegent": the Intelligence tab, once the tower is past level 30.
  void GoIntellengent();
  // "GoEnhance": the Enhance tab, once the tower is past level 70.
  void GoEnhance();
  // "Panel/Ability": the platform upgrades in the shared upgrade panel.
  void ClickPlatAB();
  // "Mail": opens the mailbox and asks for the mail.
  void ClickMail();
  // Takes the mail check's reply and marks new mail when its list is not empty.
  void CheckHasMail(const std::string& data);
  // The chicken: one of three dialogues, half of them ending in the tax.
  void ClickChicken();
  // The chicken's tax: 5 % of the money, for one unit of item 3051, and the save.
  void AfterTax();
  // The "Takeit" visitor: one of three dialogues, each ending in its gift.
  void ClickTakeit();
  // The visitor's gift: effect row 1102, counted against the day's five.
  void AfterTakeit();

  // The platform-upgrade term of the evaluation score: the four levels against their caps, averaged, uncapped.
  static float GetPlatSuccedRate();

  // Makes the hub, the forge inside it and the hub's button handlers known to templates.
  static void Register();

 private:
  engine::Node* Child(std::string_view path) const;
  engine::Node* Entry(std::string_view name) const;
  void SetEntryTitle(std::string_view entry, uint32_t strID) const;
  // Plays a visitor's dialogue group and runs after once it has ended.
  void ShowDialogue(uint16_t group, std::function<void()> after);
  void HideTitleBar(bool hidden) const;
};
