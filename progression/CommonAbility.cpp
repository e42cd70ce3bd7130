// The shared upgrade panel: one upgrade row per effect id asked for, the money, and the purchase and close hooks.
#include "progression/CommonAbility.h"

#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/TransformUtil.h"
#include "engine/Grid.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "presentation/FunctionPanel.h"
#include "progression/AbilityItem.h"
#include "progression/StatusManager.h"

CommonAbility* CommonAbility::Inst = nullptr;

namespace {

constexpr uint32_t kCaptionText = 893;
constexpr const char* kRowPath = "Scroll View/Grid/Item";
// The part of the panel whose tween plays when it opens.
constexpr const char* kFramePath = "Frame";

}  // namespace

CommonAbility::~CommonAbility() {
  if (Inst == this) Inst = nullptr;
}

engine::Node* CommonAbility::Child(std::string_view path) const {
  engine::Node* child = Find(path);
  if (child == nullptr) engine::Log::Error("CommonAbility: missing child " + std::string(path));
  return child;
}

void CommonAbility::Wake() {
  Inst = this;
  if (!_items.empty()) return;
  // The overlay holds a bare node for the panel; its content comes from a template whose children move up.
  if (engine::Node* content = engine::Templates::Load(kPanelTemplate, GetNode())) {
    while (content->ChildCount() > 0) content->Child(0)->SetParent(GetNode());
    content->Destroy();
  }
  _grid = TransformUtil::FindChildComponent<engine::Grid>(GetNode(), "Scroll View/Grid");
  _Money = TransformUtil::FindChildComponent<engine::Label>(GetNode(), "Money");
  if (auto* row = TransformUtil::FindChildComponent<AbilityItem>(GetNode(), kRowPath)) _items.push_back(row);
}

void CommonAbility::InitSize(int n) {
  size_t before = _items.size();
  CommonFunction::CommonInitSize(n, _items, _grid);
  // Row 0 may carry the status screen's click highlight; the clones must not show a copy of it.
  for (size_t i = before; i < _items.size(); ++i) {
    if (engine::Node* light = _items[i]->Find(StatusManager::kClickLightName)) {
      light->SetActive(false);
      light->Destroy();
    }
  }
  for (AbilityItem* row : _items) row->SetActive(false);
  if (_grid != nullptr) _grid->Reposition();
}

void CommonAbility::Show(const std::vector<uint16_t>& effID, OnAbilityPhachase PhachaseCallback) {
  InitSize(static_cast<int>(effID.size()));
  for (size_t i = 0; i < effID.size() && i < _items.size(); ++i) _items[i]->Init(effID[i]);
  if (_grid != nullptr) _grid->Reposition();
  GetNode()->SetActive(true);
  TransformUtil::PlayerTweener(Child(kFramePath));
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->ActiveFunctionPanel(false);
  UpdateMoney();
  TransformUtil::SetLabel(Child("Tips"), "Tips: " + GameMain::GetTipsStr());
  onAbilityPhachase = std::move(PhachaseCallback);
  TransformUtil::SetLabel(Child("Text"), DataTableManager::GetTableString(kCaptionText));
}

void CommonAbility::UpdateMoney() {
  if (_Money != nullptr && GameMain::Inst != nullptr) _Money->SetText(GameMain::Inst->saveData.GetMoneyStr() + " z");
}

void CommonAbility::Close() {
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->ActiveFunctionPanel(true);
  GetNode()->SetActive(false);
  // Taken out first, so that a hook which opens the panel again adds to a fresh list.
  std::vector<OnAbClose> hooks = std::move(onAbClose);
  onAbClose.clear();
  for (OnAbClose& hook : hooks) {
    if (hook) hook();
  }
  onAbilityPhachase = nullptr;
  if (GameMain::Inst != nullptr) GameMain::Inst->Save();
}

void CommonAbility::CheckPhachaseEvent() {
  if (onAbilityPhachase) onAbilityPhachase();
}

void CommonAbility::Register() {
  engine::Templates::RegisterComponent<CommonAbility>("CommonAbility", {{"Close", &CommonAbility::Close}});
  AbilityItem::Register();
}
