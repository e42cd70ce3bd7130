// One upgrade row: an upgrade's name with its value, its price and icon; buys a step on a tap, many on a long press.
#pragma once

#include <cstdint>
#include <string>

#include "core/EffectData.h"
#include "engine/Component.h"

class AbilityItem : public engine::Component {
 public:
  ENGINE_COMPONENT(AbilityItem)
  // The upgrade kinds, as the effect rows 10001 to 10010 carry them in Kind.
  static constexpr uint8_t kHeroLevel = 101;
  static constexpr uint8_t kAttack = 102;
  static constexpr uint8_t kCritical = 103;
  static constexpr uint8_t kSpeed = 104;
  static constexpr uint8_t kClickMoney = 105;
  static constexpr uint8_t kBagSize = 106;
  static constexpr uint8_t kForgingSlots = 107;
  static constexpr uint8_t kBatchSize = 108;
  static constexpr uint8_t kDonation = 109;
  static constexpr uint8_t kOfflineHours = 110;
  // The price that marks an upgrade at its cap.
  static constexpr int64_t kAtCap = -1;
  // Seconds a press must last before it offers the automatic upgrade.
  static constexpr float kLongPressSeconds = 1.0f;

  // The upgrade kind, copied from the effect row's Kind.
  uint8_t EffDefine = 0;
  // The effect row the row was set up with.
  EffectData edata;
  // The long-press state.
  bool isPressed = false;
  float timer = 0.0f;

  // Binds the row to an effect row and fills its name, price, icon and button text.
  void Init(uint16_t eId);
  // The value text that replaces "%v" in the upgrade's name; empty for an unknown kind.
  std::string GetParseValue(uint8_t kind) const;
  // The price of the next step, or kAtCap when the upgrade is at its cap (a stored level above it is pulled back).
  int64_t GetCost(uint8_t kind) const;
  // Takes one step of the upgrade and returns whether it was taken; eff shows the success toast.
  bool ExcuteEff(uint8_t kind, bool eff);
  // The row's tap: buys one step when the money allows.
  void OnItemClick();
  // The row's press: starts timing a long press.
  void OnItemPress();
  // The row's release: ends the long press.
  void OnItemRelease();
  // Buys steps while the money is more than the price and the cap allows, then writes the save.
  void AutoUpgrade();
  // Shows or hides the row.
  void SetActive(bool value);

  // Counts a held press and, past one second, offers the automatic upgrade once.
  void Update() override;

  // The cap of an upgrade kind (0 for a kind that is no upgrade).
  static int32_t Cap(uint8_t kind);
  // The effect id whose value an upgrade kind 105 to 110 raises (0 for the hero's own levels and other kinds).
  static uint16_t ValueEffect(uint8_t kind);

  // Makes the row and its button handlers known to templates.
  static void Register();

 private:
  // The stored level or value of an upgrade kind (0 for an unknown kind).
  int64_t Value(uint8_t kind) const;
  // Sets the label at a child path of the row.
  void SetLabel(std::string_view path, const std::string& text) const;
  // The row's current name text.
  std::string NameText() const;
};
