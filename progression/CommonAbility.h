// The shared upgrade panel: one upgrade row per effect id asked for, the money, and the purchase and close hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Grid;
class Label;
}  // namespace engine

class AbilityItem;

class CommonAbility : public engine::Component {
 public:
  ENGINE_COMPONENT(CommonAbility)
  // Runs after each upgrade bought by a tap; may be empty.
  using OnAbilityPhachase = std::function<void()>;
  // Runs once when the panel closes.
  using OnAbClose = std::function<void()>;
  // The template of the panel's content, loaded under the overlay's bare panel node when it wakes.
  static constexpr const char* kPanelTemplate = "UIPrefab/AbilityPanel";

  // The single CommonAbility, published by Wake.
  static CommonAbility* Inst;
  ~CommonAbility() override;

  engine::Grid* _grid = nullptr;
  // The rows; row 0 is the one the others are cloned from.
  std::vector<AbilityItem*> _items;
  engine::Label* _Money = nullptr;
  OnAbilityPhachase onAbilityPhachase;
  // The close hooks; callers add theirs after opening the panel, and each runs once on the next Close.
  std::vector<OnAbClose> onAbClose;

  // Sets the panel up once, from the overlay's wake: its content and its first row.
  void Wake();
  // Opens the panel with one row per effect id, in the order given, and keeps the purchase callback.
  void Show(const std::vector<uint16_t>& effID, OnAbilityPhachase PhachaseCallback);
  // Makes sure at least n rows exist and hides them all.
  void InitSize(int n);
  // Shows the money on the panel.
  void UpdateMoney();
  // Closes the panel, runs the close hooks once, forgets the purchase callback and writes the save.
  void Close();
  // Runs the purchase callback when one is set.
  void CheckPhachaseEvent();

  // Makes the panel, its rows and its close button known to templates.
  static void Register();

 private:
  engine::Node* Child(std::string_view path) const;
};
