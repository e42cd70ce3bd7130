// The hero's formulas, experience curves, forging checks, equipment, pets, characters and rebirth numbers.
#include "core/PlayerUnit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ColorStr.h"
#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "engine/Log.h"

namespace {

// The level curve of job and quest levels in the level table.
constexpr uint8_t kJobCurve = 1;
// The effect row of the click money level.
constexpr uint16_t kClickMoneyEffect = 10005;
// The effect rows describing characters 1 to 7 are this plus the character id.
constexpr uint16_t kCharacterEffectBase = 10210;
// Must equal the size of chEff: SetChEffect checks an id against this count and then writes entry
// chID - 1.
constexpr uint8_t kCharacterCount = 7;

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  // A sum overflows only when both operands have the same sign, so the sign of b alone tells which
  // end was passed.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return sum;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t product;
  if (__builtin_mul_overflow(a, b, &product)) {
    // Neither factor can be 0 on overflow, so equal signs mean the upper end and different signs
    // the lower.
    return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return product;
}

uint32_t SaturatingAdd(uint32_t a, uint32_t b) {
  uint32_t sum;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint32_t>::max() : sum;
}

// The next-level experience of a level, or null (logged by the lookup) when the table has no such row.
const LevelData* CurveRow(uint16_t level) { return DataTableManager::GetLvData(kJobCurve, level); }

}  // namespace

// Keeps a pointer and copies nothing, so the ability must outlive this object.
PlayerUnit::PlayerUnit(PlayerAbility& ability) : ability_(&ability) {}

// Caps the value on reading and leaves the stored one alone: a saved 150 reads as 140.
uint16_t PlayerUnit::Job() const { return std::min(ability_->Job, kJobCap); }

uint32_t PlayerUnit::NextJobExp() const {
  const LevelData* row = CurveRow(Job());
  return row ? row->NextExp : std::numeric_limits<uint32_t>::max();
}

uint32_t PlayerUnit::NextQuestExp() const {
  const LevelData* row = CurveRow(ability_->QuestLv);
  return row ? row->NextExp : std::numeric_limits<uint32_t>::max();
}

// With JobExp 50, exp 100 and a step of 120, the sum 150 gains one level and the next pass adds
// the remaining 30 to a JobExp of 0. Experience that arrives at the cap, or is left over on
// reaching it, is not stored.
int PlayerUnit::ComputerJob(uint32_t exp) {
  int gained = 0;
  int32_t maxJob = GameMain::Inst != nullptr ? GameMain::Inst->MaxJob() : 110;
  // Each level reached carries the rest of the experience into the next one, as long as the cap allows.
  while (Job() < maxJob) {
    const LevelData* row = CurveRow(Job());
    // Saturation keeps a huge gain from wrapping round to a small sum that would miss the level
    // step.
    ability_->JobExp = SaturatingAdd(ability_->JobExp, exp);
    // Without a row for this level the curve stops here: the experience is kept, no level is gained.
    if (row == nullptr || ability_->JobExp < row->NextExp) break;
    exp = ability_->JobExp - row->NextExp;
    ability_->JobExp = 0;
    ability_->Job = static_cast<uint16_t>(Job() + 1);
    ++gained;
  }
  return gained;
}

// Carries the remainder upward as ComputerJob does, but against the fixed MaxQuestLv; at 99 the
// experience is ignored.
void PlayerUnit::ComputerQuestLv(uint32_t exp) {
  if (ability_->QuestLv > MaxQuestLv - 1) return;
  do {
    const LevelData* row = CurveRow(ability_->QuestLv);
    ability_->QuestExp = SaturatingAdd(ability_->QuestExp, exp);
    if (row == nullptr || ability_->QuestExp < row->NextExp) return;
    exp = ability_->QuestExp - row->NextExp;
    ability_->QuestExp = 0;
    ability_->QuestLv += 1;
  } while (ability_->QuestLv < MaxQuestLv);
}

void PlayerUnit::AddReputation(int32_t value) {
  // The sum is taken in 64 bits so a loss can go below zero before the clamp: 10 with -30 gives
  // -20, stored as 0.
  int64_t sum = static_cast<int64_t>(ability_->Reputation) + value;
  ability_->Reputation = static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<uint32_t>::max()));
}

float PlayerUnit::GetRebornsRate(int32_t r) {
  // The integer division makes the second factor rise only at every tenth rebirth: r = 25 gives
  // 3.5 x 1.6 = 5.6.
  return (static_cast<float>(r) * 0.1f + 1.0f) * (static_cast<float>(r / 10) * 0.3f + 1.0f);
}

int32_t PlayerUnit::RebornTimes() { return GameMain::Inst != nullptr ? GameMain::Inst->saveData.RebornTimes : 0; }

int64_t PlayerUnit::GetAttack() const {
  int64_t lv = ability_->Lv;
  // lv / 7 is whole-number division, so level 20 gives 20 x (2 + 1) = 60; DmgLevel 10 then raises
  // that by a tenth, to about 66 without rebirths.
  float levelTerm = static_cast<float>(lv * (lv / 7 + 1));
  float value = (static_cast<float>(ability_->DmgLevel) * 0.01f + 1.0f) * levelTerm * GetRebornsRate(RebornTimes());
  return CommonFunction::FloatToInt64(value);
}

int32_t PlayerUnit::GetSpeed() const {
  // The level counts in whole tens: level 35 gives 4, and SpeedLevel 50 makes it 6 before the
  // rebirth factor.
  float value = (static_cast<float>(ability_->SpeedLevel) * 0.01f + 1.0f) * static_cast<float>(ability_->Lv / 10 + 1) *
                GetRebornsRate(RebornTimes());
  return CommonFunction::FloatToInt32(value);
}

int32_t PlayerUnit::GetCri() const {
  // Character 2 multiplies the critical value by 1.5.
  float c = chEff[1] ? 1.5f : 1.0f;
  float value = c * ((static_cast<float>(ability_->CriLevel) * 0.01f + 1.0f) * static_cast<float>(ability_->Lv / 10 + 1)) *
                GetRebornsRate(RebornTimes());
  return CommonFunction::FloatToInt32(value);
}

template <class Getter>
uint16_t PlayerUnit::SumWorn(Getter getter) const {
  if (GameMain::Inst == nullptr) return 0;
  uint32_t sum = 0;
  for (uint64_t uid : {ability_->Equip_Hand, ability_->Equip_Head, ability_->Equip_Acce2}) {
    if (uid == 0) continue;
    // A worn uid whose stack is no longer in the bag adds nothing.
    if (const ItemUnit* unit = GameMain::Inst->ItemPack.Find(uid)) sum += getter(*unit);
  }
  return static_cast<uint16_t>(sum);
}

uint16_t PlayerUnit::GetEquipsAtk() const {
  return SumWorn([](const ItemUnit& unit) { return unit.Dmg(); });
}

uint16_t PlayerUnit::GetEquipsSpd() const {
  return SumWorn([](const ItemUnit& unit) { return unit.Spd(); });
}

uint16_t PlayerUnit::GetEquipsCri() const {
  return SumWorn([](const ItemUnit& unit) { return unit.Cri(); });
}

int64_t PlayerUnit::GetTotalyDmg() const {
  float f = 1.0f;
  // Character 3 deals 0.7 of the damage, characters 6 and 7 deal 1.77. SetChEffect leaves at most
  // one flag set, so the order of these tests matters only if chEff is written elsewhere.
  if (chEff[2]) f = 0.7f;
  else if (chEff[5] || chEff[6]) f = 1.77f;
  int64_t a = GetAttack();
  int64_t e = GetEquipsAtk();
  // Equipment counts once, and once more for each full 100 of base attack: a = 250 and e = 10 give
  // 10 x 2 + 10 + 250 = 280.
  int64_t s = SaturatingAdd(SaturatingAdd(SaturatingMul(e, a / 100), e), a);
  float x = f * (Buff_Atk * static_cast<float>(s));
  // Buff_Atk can push the product to infinity or NaN, so this is tested before the conversion to
  // an integer.
  if (!std::isfinite(x)) return 1;
  int64_t result = CommonFunction::FloatToInt64(x);
  return result < 2 ? 1 : result;
}

float PlayerUnit::GetAttackTimeDelay() const {
  // Returns before the 0.2 s floor below, which would otherwise raise this value.
  if (Buff_OverSpeed) return 0.05f;
  int64_t speed = static_cast<int64_t>(GetSpeed()) + GetEquipsSpd() / 3;
  // Each speed point takes 0.02 s off 4 s at a buff of 1: speed 100 gives 2 s, and from about 190
  // the floor applies. Worn speed counts for a third.
  float delay = 4.0f + Buff_Spd * (static_cast<float>(speed) * -0.02f);
  return delay >= 0.2f ? delay : 0.2f;
}

int64_t PlayerUnit::GetClickMoney() const {
  float v = GameMain::Inst != nullptr ? static_cast<float>(GameMain::Inst->GetEffValue(kClickMoneyEffect).Value) : 0.0f;
  float character = chEff[3] ? 5.0f : 1.0f;
  // An effect value of 32 gives 256 x 3 = 768 before the buff and the character 4 factor of 5.
  float money = powf(v, 1.6f) * 3.0f * Buff_ClkMoney * character;
  return CommonFunction::FloatToInt64(money);
}

float PlayerUnit::PairSuccedRate(const ForgingData& fData) const {
  int32_t job = Job();
  if (job < fData.C_JobLv) return 0.0f;
  // A rate of 0 marks a recipe that cannot fail once the job level is met.
  if (fData.SuccedRate == 0) return 100.0f;
  // Starts at 40 on the required level and stops at 100: job 20 against level 15 with rate 5 gives
  // 25 + 40 = 65.
  return static_cast<float>(std::min(60, (job - fData.C_JobLv) * fData.SuccedRate) + 40);
}

bool PlayerUnit::PairRequirementChecking(const ForgingData& fData) const {
  // Without a GameMain the money counts as 0, so only recipes that cost nothing can pass.
  int64_t money = GameMain::Inst != nullptr ? GameMain::Inst->saveData.Money : 0;
  return Job() >= fData.C_JobLv && (fData.C_Reputation == 0 || ability_->Reputation >= fData.C_Reputation) &&
         money >= static_cast<int64_t>(fData.ForgingCost);
}

std::string PlayerUnit::PairRequirementString(const ForgingData& fData) const {
  // Uses the same level and reputation tests as PairRequirementChecking, so a red line means that
  // check fails too. The "[-]" ends the colour opened here.
  std::string text = Job() < fData.C_JobLv ? ColorStr::RED : ColorStr::GREEN;
  text += DataTableManager::GetTableString(577) + " " + std::to_string(fData.C_JobLv) + "[-]\n";
  if (fData.C_Reputation != 0) {
    text += ability_->Reputation < fData.C_Reputation ? ColorStr::RED : ColorStr::GREEN;
    text += DataTableManager::GetTableString(578) + " " + std::to_string(fData.C_Reputation) + "[-]\n";
  }
  return text;
}

// The pointer leads into the saved core, so writing through it changes the save at once.
uint64_t* PlayerUnit::EquipSlot(uint8_t part) const {
  switch (part) {
    case 1: return &ability_->Equip_Hand;
    case 2: return &ability_->Equip_Head;
    case 3: return &ability_->Equip_Acce2;
    default: return nullptr;
  }
}

void PlayerUnit::SetEquip(uint64_t ItemUid) {
  ItemUnit* unit = GameMain::Inst != nullptr ? GameMain::Inst->ItemPack.Find(ItemUid) : nullptr;
  if (unit == nullptr) {
    engine::Log::Error("找不到道具 UID:" + std::to_string(ItemUid));
    return;
  }
  uint8_t part = unit->Kind();
  // Runs after the bag lookup, so an unknown uid leaves the worn item in place, and before the new
  // flag is set, so wearing the same stack again ends with its flag on.
  SetUnEquip(part);
  uint64_t* slot = EquipSlot(part);
  // A kind outside 1 to 3 has no slot, and its stack must not be marked as worn.
  if (slot == nullptr) return;
  unit->SetIsequiped(true);
  *slot = ItemUid;
}

void PlayerUnit::SetUnEquip(uint8_t part) {
  uint64_t* slot = EquipSlot(part);
  if (slot == nullptr || *slot == 0) return;
  // A slot whose stack has left the bag is simply emptied.
  ItemUnit* worn = GameMain::Inst != nullptr ? GameMain::Inst->ItemPack.Find(*slot) : nullptr;
  // The flag is cleared while the slot still holds the uid that finds the stack.
  if (worn != nullptr) worn->SetIsequiped(false);
  *slot = 0;
}

uint16_t* PlayerUnit::PetSlot(uint8_t pos) const {
  switch (pos) {
    case 1: return &ability_->TakePet1;
    case 2: return &ability_->TakePet2;
    case 3: return &ability_->TakePet3;
    default: return nullptr;
  }
}

void PlayerUnit::TakePet(const NpcData& nData) {
  // Replaces whichever pet held that position; a position outside 1 to 3 changes nothing.
  if (uint16_t* slot = PetSlot(nData.Pos)) *slot = nData.ID;
}

void PlayerUnit::UnTakePet(const NpcData& nData) {
  // Empties the position without comparing ids, so any pet held there is removed.
  if (uint16_t* slot = PetSlot(nData.Pos)) *slot = 0;
}

uint16_t PlayerUnit::GetTakePet(uint8_t part) const {
  const uint16_t* slot = PetSlot(part);
  return slot ? *slot : 0;
}

void PlayerUnit::SetChEffect(uint8_t chID) {
  // Clearing first keeps at most one character's effect active. The saved CharacterID is not
  // touched here.
  chEff.fill(false);
  if (chID < 1 || chID > kCharacterCount) {
    engine::Log::Error("no character " + std::to_string(chID) + " to take the effect of");
    return;
  }
  chEff[chID - 1] = true;
}

const EffectData& PlayerUnit::GetCharacterEffecter(uint8_t chID) {
  // Static, so the reference returned for an unknown id stays valid after the call.
  static const EffectData kNone{};
  if (chID < 1 || chID > kCharacterCount) return kNone;
  return DataTableManager::GetEffDataData(kCharacterEffectBase + chID);
}

// Rises by 10 per rebirth from 140 to 240 at r = 10, then stays at 300 from r = 11 on.
int32_t PlayerUnit::GetRebornLv(int32_t r) { return r <= 10 ? 140 + 10 * r : 300; }

int64_t PlayerUnit::GetRebornCost(int32_t r) {
  // Widened before adding 1, so the largest r cannot overflow.
  int64_t n = static_cast<int64_t>(r) + 1;
  float cost;
  if (n < 24) {
    float fn = static_cast<float>(n);
    // r = 0 costs 10,000,000, and r = 4 gives n = 5, so 5 squared x 10,000,000 = 250,000,000.
    cost = powf(fn, fn / 5.0f + 1.0f) * 10000000.0f;
  } else {
    // From r = 23 the cost grows in a straight line, by a tenth of the base per rebirth: the
    // factor is 1.1 at r = 23 and 1.2 at r = 24.
    cost = (static_cast<float>(static_cast<int64_t>(r) - 22) * 0.1f + 1.0f) * 1012104748335104.0f;
  }
  return CommonFunction::FloatToInt64(cost);
}
