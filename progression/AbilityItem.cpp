// One upgrade row: an upgrade's name with its value, its price and icon; buys a step on a tap, many on a long press.
#include "progression/AbilityItem.h"

#include <cmath>

#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/UI_Common.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "forge/ForgingPanel.h"
#include "forge/ItemManager.h"
#include "presentation/SoundManager.h"
#include "progression/CommonAbility.h"
#include "progression/StatusManager.h"

namespace {

// String-table texts of the rows.
constexpr uint32_t kNoMoneyText = 590;
constexpr uint32_t kAtCapText = 602;
constexpr uint32_t kClickMoneyUpText = 601;
constexpr uint32_t kBagUpText = 606;
constexpr uint32_t kSlotsUpText = 605;
constexpr uint32_t kBatchUpText = 604;
constexpr uint32_t kOfflineUpText = 603;
constexpr uint32_t kAutoUpgradeText = 822;
constexpr uint32_t kButtonText = 910;

// Where a row's parts lie below it.
constexpr const char* kNamePath = "Name";
constexpr const char* kCostPath = "Cost";
constexpr const char* kIconPath = "Icon";
constexpr const char* kButtonTextPath = "Button/Text";

std::string Text(uint32_t id) { return DataTableManager::GetTableString(id); }

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not expanded again. The pattern must not be empty, since an empty one matches at every
// position and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// factor x base^exponent in single precision, truncated toward zero.
int64_t PowerPrice(float factor, int64_t base, float exponent) {
  // Attack level 10 gives 10 x 10^2.7, about 5011.87, and the cast below drops the fraction to
  // 5011. Changing to double precision or to rounding could shift prices by a unit.
  float price = factor * std::pow(static_cast<float>(base), exponent);
  return CommonFunction::FloatToInt64(price);
}

void Toast(const std::string& text) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowFloatHint(text);
}

void MessageBox(const std::string& text) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowCommonHint(text, {});
}

PlayerSaveData* Save() { return GameMain::Inst != nullptr ? &GameMain::Inst->saveData : nullptr; }

// Asks for visibility, not mere existence: StatusManager::Enter switches the current UI to None,
// so a purchase made in the shared panel must not call it while the status screen is hidden.
bool StatusScreenActive() {
  return StatusManager::Inst != nullptr && StatusManager::Inst->GetNode()->ActiveInHierarchy();
}

}  // namespace

// The limits apply to the stored level or effect value, not to the figure on the row: the bag
// stops at a stored 96, while GetParseValue prints the pack size against 500. GetCost and
// ExcuteEff take a 0 from here as the sign of a kind that cannot be bought.
int32_t AbilityItem::Cap(uint8_t kind) {
  switch (kind) {
    case kHeroLevel:
    case kAttack:
    case kSpeed: return 999;
    case kCritical: return 100;
    case kClickMoney: return 10000;
    case kBagSize: return 96;
    case kForgingSlots: return 5;
    case kBatchSize: return 20;
    case kDonation: return 100;
    case kOfflineHours: return 24;
    default: return 0;
  }
}

uint16_t AbilityItem::ValueEffect(uint8_t kind) {
  // Within the range the id follows from the kind: 107 gives 10000 + 7, so 10007. The hero kinds
  // 101 to 104 fall out here because their levels live in playerAB.
  if (kind < kClickMoney || kind > kOfflineHours) return 0;
  // The rows 10005 to 10010 carry the kinds 105 to 110 in order, and each keeps its value under its own id.
  return static_cast<uint16_t>(10000 + (kind - 100));
}

// Reads without correcting anything, unlike GetCost, which may write a repaired value back into
// the game data.
int64_t AbilityItem::Value(uint8_t kind) const {
  if (GameMain::Inst == nullptr) return 0;
  const PlayerAbility& hero = GameMain::Inst->saveData.playerAB;
  switch (kind) {
    case kHeroLevel: return hero.Lv;
    case kAttack: return hero.DmgLevel;
    case kCritical: return hero.CriLevel;
    case kSpeed: return hero.SpeedLevel;
    default: break;
  }
  uint16_t id = ValueEffect(kind);
  return id != 0 ? GameMain::Inst->GetEffValue(id).Value : 0;
}

std::string AbilityItem::GetParseValue(uint8_t kind) const {
  int64_t value = Value(kind);
  switch (kind) {
    case kHeroLevel: return std::to_string(value) + " /999";
    case kAttack:
    case kCritical:
    case kSpeed: return std::to_string(value);
    case kClickMoney: return GameMain::Inst != nullptr ? engine::GroupThousands(GameMain::Inst->playerUnit.GetClickMoney()) : "";
    // Bag, slots and batch show the size their manager reports, not the stored upgrade value. If
    // that manager does not exist yet, only the part from the slash on is shown.
    case kBagSize: return (ItemManager::Inst != nullptr ? std::to_string(ItemManager::Inst->PACKSIZE()) : "") + "/500";
    case kForgingSlots:
      return (ForgingPanel::Inst != nullptr ? std::to_string(ForgingPanel::Inst->F_SLOT_COUNT()) : "") + "/8";
    case kBatchSize:
      return (ForgingPanel::Inst != nullptr ? std::to_string(ForgingPanel::Inst->F_BATCH_COUNT()) : "") + "/200";
    // The stored value counts from 0 but the shown level from 1, so a stored 0 reads "Lv. 1".
    case kDonation: return "Lv. " + std::to_string(value + 1);
    case kOfflineHours: return "(" + std::to_string(value) + "/24 H)";
    default: return "";
  }
}

// Although const, this writes through to the game data: a hero level or click-money value above
// its cap is lowered to it, and a negative effect value becomes 0. Callers must test for kAtCap
// before using the result as an amount, because it is -1.
int64_t AbilityItem::GetCost(uint8_t kind) const {
  if (GameMain::Inst == nullptr || Cap(kind) == 0) return 0;
  GameMain& game = *GameMain::Inst;
  PlayerAbility& hero = game.saveData.playerAB;
  // Points at the hero's own level for kinds 101 to 104 and stays null for the others, which sends
  // those to the effect value further down.
  uint16_t* level = kind == kHeroLevel ? &hero.Lv
                    : kind == kAttack  ? &hero.DmgLevel
                    : kind == kCritical ? &hero.CriLevel
                    : kind == kSpeed    ? &hero.SpeedLevel
                                        : nullptr;
  int32_t cap = Cap(kind);
  if (level != nullptr) {
    if (*level >= cap) {
      *level = static_cast<uint16_t>(cap);
      return kAtCap;
    }
    if (kind == kHeroLevel) {
      // The power and the level band are multiplied in single precision, then truncated.
      float price = 20.0f * std::pow(static_cast<float>(*level), 2.1f);
      // The band uses integer division, so the factor grows by one every five levels: levels 1 to
      // 4 multiply by 1, 5 to 9 by 2. Level 10 costs 20 x 10^2.1, about 2517.85, times 3, which
      // truncates to 7553.
      price = price * static_cast<float>(*level / 5 + 1);
      return CommonFunction::FloatToInt64(price);
    }
    return PowerPrice(10.0f, *level, 2.7f);
  }
  int32_t& value = game.GetEffValue(ValueEffect(kind)).Value;
  // A negative value can only come from a damaged save; it would price a step below zero and pay the buyer.
  if (value < 0) {
    engine::Log::Warning("upgrade value " + std::to_string(value) + " of kind " + std::to_string(kind) +
                         " below zero, reset to 0");
    value = 0;
  }
  if (value >= cap) {
    // Only click money is pulled back to its cap; the other effect values keep what they hold and
    // merely report that no step is left.
    if (kind == kClickMoney) value = cap;
    return kAtCap;
  }
  switch (kind) {
    case kClickMoney: return PowerPrice(400.0f, value, 1.9f);
    // The value counts steps already taken from 0, so the + 1 keeps the first step from being
    // free: it costs 5000, and the second 5000 x 2^1.6, which truncates to 15157.
    case kBagSize: return PowerPrice(5000.0f, value + 1, 1.6f);
    case kForgingSlots: return 40000 * (value + 1);
    case kBatchSize: return 100000 * (value + 1);
    case kDonation: return PowerPrice(5000.0f, value + 1, 1.7f);
    case kOfflineHours: return 200000 * value;
    default: return 0;
  }
}

// Raises the stored level without touching the money. The caller has to read the price first,
// check it, and subtract it only when this returns true.
bool AbilityItem::ExcuteEff(uint8_t kind, bool eff) {
  int32_t cap = Cap(kind);
  if (cap == 0 || GameMain::Inst == nullptr) {
    engine::Log::Warning("AbilityItem: kind " + std::to_string(kind) + " is no upgrade");
    return false;
  }
  // Tested before the increment, so one step can reach the cap but not pass it. This toast appears
  // even when eff is false.
  if (Value(kind) >= cap) {
    Toast(Text(kAtCapText));
    return false;
  }
  PlayerAbility& hero = GameMain::Inst->saveData.playerAB;
  std::string gain;
  switch (kind) {
    case kHeroLevel: ++hero.Lv; gain = "Level Up ! !"; break;
    case kAttack: ++hero.DmgLevel; gain = "Attack Up ! !"; break;
    case kCritical: ++hero.CriLevel; gain = "Critical Up ! !"; break;
    case kSpeed: ++hero.SpeedLevel; gain = "Speed Up ! !"; break;
    default: {
      ++GameMain::Inst->GetEffValue(ValueEffect(kind)).Value;
      // One entry for each kind from 105 to 110, indexed by the distance from 105: kind 107 takes
      // entry 2, text 605. The 0 belongs to the donation kind, which leaves gain empty and so
      // shows no toast. A new kind needs its entry at the matching place.
      const uint32_t texts[] = {kClickMoneyUpText, kBagUpText, kSlotsUpText, kBatchUpText, 0, kOfflineUpText};
      uint32_t text = texts[kind - kClickMoney];
      if (text != 0) gain = Text(text);
      break;
    }
  }
  if (eff && !gain.empty()) Toast(gain);
  // Kinds 101 to 105 are not redrawn here; on the status screen they are refreshed by the Enter
  // call that follows a purchase.
  if (kind >= kBagSize) {
    Init(edata.ID);
    // The price has not been taken yet at this point, so both buying methods refresh the money
    // again after subtracting it.
    if (CommonAbility::Inst != nullptr) CommonAbility::Inst->UpdateMoney();
  }
  return true;
}

void AbilityItem::Init(uint16_t eId) {
  edata = DataTableManager::GetEffDataData(eId);
  EffDefine = edata.Kind;
  // Every "%v" in the text is filled with the current value, so the row has to be set up again
  // after each change of level.
  SetLabel(kNamePath, ReplaceAll(Text(edata.Discript), "%v", GetParseValue(EffDefine)));
  int64_t cost = GetCost(EffDefine);
  SetLabel(kCostPath, cost == kAtCap ? "- - -" : engine::GroupThousands(cost) + " z");
  engine::Node* icon = Find(kIconPath);
  if (auto* sprite = icon != nullptr ? icon->GetComponent<engine::Sprite>() : nullptr) {
    sprite->SetSpriteName("icon_" + std::to_string(edata.ParmF));
  }
  SetActive(true);
  SetLabel(kButtonTextPath, Text(kButtonText));
}

void AbilityItem::OnItemClick() {
  engine::Log::Info("Click:" + std::to_string(EffDefine));
  if (StatusManager::Inst != nullptr) StatusManager::Inst->ShowClickLight(GetNode());
  PlayerSaveData* save = Save();
  if (save == nullptr) return;
  // Read before the step, because ExcuteEff raises the level and GetCost would then return the
  // following step's price.
  int64_t price = GetCost(EffDefine);
  // At the cap the price is -1, so a balance of 0 or more passes this test. ExcuteEff then shows
  // the cap toast and returns false, which keeps the -1 from being subtracted.
  if (save->Money < price) {
    MessageBox(Text(kNoMoneyText));
    return;
  }
  if (!ExcuteEff(EffDefine, true)) return;
  save->Money -= price;
  if (SoundManager::Inst != nullptr) SoundManager::Inst->PlaySound("money2");
  if (CommonAbility::Inst != nullptr) CommonAbility::Inst->UpdateMoney();
  // Redraws stats, money and rows from the new level; false leaves whichever of the equipment and
  // upgrade views is open.
  if (StatusScreenActive()) StatusManager::Inst->Enter(false);
  // Runs last, so the callback sees the step taken, the price paid and the labels refreshed.
  if (CommonAbility::Inst != nullptr) CommonAbility::Inst->CheckPhachaseEvent();
}

void AbilityItem::OnItemPress() {
  engine::Log::Info("OnPress");
  timer = 0.0f;
  isPressed = true;
}

void AbilityItem::OnItemRelease() {
  engine::Log::Info("OnItemRelease");
  // Clearing the flag is what stops the count, since Update leaves at once without it; the next
  // press sets the timer back to 0.
  isPressed = false;
  timer = 999.0f;
}

void AbilityItem::Update() {
  if (!isPressed) return;
  timer += GameMain::CacheDeltaTime;
  // Exactly one second still waits; the offer comes on the first frame beyond it.
  if (timer <= kLongPressSeconds) return;
  // One press opens at most one window, however long it is held.
  isPressed = false;
  PlayerSaveData* save = Save();
  if (save == nullptr || UI_Common::Inst == nullptr) return;
  if (save->Money < GetCost(EffDefine)) {
    MessageBox(Text(kNoMoneyText));
    return;
  }
  // The callback keeps a plain pointer to this row, so the row must still exist when the window is
  // confirmed.
  UI_Common::Inst->ShowConfirmWindow(NameText() + "\n" + Text(kAutoUpgradeText) + "?", [this] { AutoUpgrade(); }, {});
}

void AbilityItem::AutoUpgrade() {
  PlayerSaveData* save = Save();
  if (save == nullptr) return;
  int64_t price = GetCost(EffDefine);
  int steps = 0;
  // The strict comparison always leaves some money over. With 20000 at attack level 10 it pays
  // 5011, 6482 and 8199, and stops after three steps with 308 left. At the cap the price of -1
  // passes the comparison, and ExcuteEff ends the loop by returning false.
  while (save->Money > price && ExcuteEff(EffDefine, false)) {
    save->Money -= price;
    ++steps;
    price = GetCost(EffDefine);
  }
  Toast(Text(steps > 0 ? kAutoUpgradeText : kAtCapText));
  // Needed even for the kinds ExcuteEff redraws itself, as those with a lower number have not been
  // refreshed during the loop.
  Init(edata.ID);
  if (CommonAbility::Inst != nullptr) CommonAbility::Inst->UpdateMoney();
  if (StatusScreenActive()) StatusManager::Inst->Enter(false);
  // Written at once, whereas a single tap leaves the writing to the Close of the shared panel or
  // of the status screen.
  GameMain::Inst->Save();
}

void AbilityItem::SetActive(bool value) { GetNode()->SetActive(value); }

void AbilityItem::SetLabel(std::string_view path, const std::string& text) const {
  engine::Node* node = Find(path);
  auto* label = node != nullptr ? node->GetComponent<engine::Label>() : nullptr;
  // A missing label is logged and skipped, so a row with an incomplete template still gets its
  // other parts.
  if (label == nullptr) {
    engine::Log::Error("AbilityItem: no label at " + std::string(path));
    return;
  }
  label->SetText(text);
}

std::string AbilityItem::NameText() const {
  engine::Node* node = Find(kNamePath);
  auto* label = node != nullptr ? node->GetComponent<engine::Label>() : nullptr;
  return label != nullptr ? label->Text() : "";
}

void AbilityItem::Register() {
  engine::Templates::RegisterComponent<AbilityItem>("AbilityItem", {
      {"OnItemClick", &AbilityItem::OnItemClick},
      {"OnItemPress", &AbilityItem::OnItemPress},
      {"OnItemRelease", &AbilityItem::OnItemRelease},
  });
}
