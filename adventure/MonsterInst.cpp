// Monster hit points, the hero's hit with factors and criticals, the death with its coins, drops and fade.
#include "adventure/MonsterInst.h"

#include <algorithm>
#include <limits>

#include "adventure/AnimationController.h"
#include "adventure/BattleFormula.h"
#include "adventure/BattleStage.h"
#include "adventure/BossAppearManager.h"
#include "adventure/UI_Adventure.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/UI_Common.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Timers.h"
#include "engine/TweenAlpha.h"
#include "engine/TweenScale.h"
#include "presentation/FunctionPanel.h"
#include "presentation/SoundManager.h"

namespace {

// Carries a pooled monster through its life, from Wake, which finds its parts once, to the report
// that it has left the field. Init fills it from an NPC row, and hits then reach TakeDamage
// through HitValue or HitValueSkill; RanHit only prepares a hit for HitValue. TakeDamage calls
// OnDie, which pays the rewards at once and leaves the fade to timers that run FadeOut and then
// ReBorn. IsAlive guards that chain, and the timers are hosted on this object so that Init and
// ReturnToPool can cancel them.
constexpr const char* kCriticalSound = "s_008";
constexpr uint16_t kNewMonsterText = 672;
constexpr float kDieEffDuration = 0.4f;

void CountUp(int32_t& record) {
  // Stops at the maximum, since overflowing a signed integer is undefined.
  if (record < std::numeric_limits<int32_t>::max()) ++record;
}

}  // namespace

void MonsterInst::Wake() {
  trans = GetNode();
  _collider = GetComponent<engine::Collider>();
  engine::Node* body = trans->ChildCount() > 0 ? trans->Child(0) : nullptr;
  engine::Node* flash = trans->ChildCount() > 1 ? trans->Child(1) : nullptr;
  // Missing parts are logged but not fatal: their pointers stay null, and later uses check for
  // that.
  if (body == nullptr || flash == nullptr) {
    engine::Log::Error("monster " + trans->Path() + " lacks its sprite or death flash");
  }
  anim = body != nullptr ? body->GetComponent<AnimationController>() : nullptr;
  sprite = body != nullptr ? body->GetComponent<engine::Sprite>() : nullptr;
  spTa = body != nullptr ? body->GetComponent<engine::TweenAlpha>() : nullptr;
  DieEff = flash != nullptr ? flash->GetComponent<engine::Sprite>() : nullptr;
  _Dot = trans->Find("Dot");
  // Falls back to the monster's own node, so _Dot is not null after Wake.
  if (_Dot == nullptr) _Dot = trans;
  trans->SetActive(false);
  if (_collider != nullptr) _collider->SetEnabled(false);
  if (anim != nullptr) anim->Wake();
}

void MonsterInst::Init(const NpcData& ndata) {
  // The IsAlive checks alone would not do: a timer left from the last life could fire after this
  // life's death and cut its fade short.
  engine::Timers::CancelHost(this);
  nData = ndata;
  ID = ndata.ID;
  if (ndata.Race >= BattleFormula::kRaceCount) {
    engine::Log::Warning("npc " + std::to_string(ndata.ID) + " has race " + std::to_string(ndata.Race) +
                         " outside 0-8; no race factor applies to it");
  }
  // Needs UI_Adventure::Inst to exist, as the level's hit-point factor comes from there.
  MaxHp = BattleFormula::MonsterMaxHp(UI_Adventure::Inst->GetLevelNpcHp(), ndata.Hp);
  NowHp = MaxHp;
  IsAlive = true;
  // Size is a percentage, so 150 scales to 1.5; 0 means normal size rather than an invisible
  // monster.
  float scale = ndata.Size == 0 ? 1.0f : static_cast<float>(ndata.Size) / 100.0f;
  trans->SetLocalScale({scale, scale, scale});
  bool mirrored = engine::Random::Range(0, 10) >= 5;
  // The mirroring goes on the sprite's node only, leaving the scale of the monster's own node
  // positive.
  if (sprite != nullptr) sprite->GetNode()->SetLocalScale({mirrored ? -1.0f : 1.0f, 1.0f, 1.0f});
  trans->SetActive(true);
  if (_collider != nullptr) _collider->SetEnabled(false);
  if (sprite != nullptr) {
    sprite->SetAlpha(1.0f);
    // Must precede anim->Init, which collects its frames from the sprite's current atlas and fits
    // the hit box to the sprite's size.
    sprite->SetAtlasName("Monsters/mon_Atlas_" + std::to_string(ndata.AtlasGroup));
  }
  if (anim != nullptr) {
    anim->SetEnabled(true);
    anim->Init(ndata.UseAtlas, *this);
  }
  nName = ndata.GetName();
  if (DieEff != nullptr) DieEff->GetNode()->SetActive(false);
  if (spTa != nullptr) {
    spTa->Stop();
    spTa->SetEnabled(false);
  }
  if (sprite != nullptr) sprite->SetAlpha(1.0f);
}

void MonsterInst::ReturnToPool() {
  engine::Timers::CancelHost(this);
  trans->SetActive(false);
}

bool MonsterInst::IsActive() const { return trans != nullptr && trans->ActiveSelf(); }

engine::Vec3 MonsterInst::CenterPos() const {
  if (_collider == nullptr) return trans->WorldPosition();
  engine::Vec2 centre = _collider->WorldRect().Center();
  return {centre.x, centre.y, 0.0f};
}

void MonsterInst::RanHit() {
  if (!IsAlive) return;
  UI_Adventure& battle = *UI_Adventure::Inst;
  float boss = nData.IsMvp() ? battle.BossDmgEffRate : 1.0f;
  // A race outside the table would index past the factor arrays, so it gets a neutral 1.0 instead.
  bool knownRace = nData.Race < BattleFormula::kRaceCount;
  float race = knownRace ? battle.RaceDmgEffRate[nData.Race] : 1.0f;
  float srace = knownRace ? battle.SkillRaceDmgEffRate[nData.Race] : 1.0f;
  PlayerUnit& hero = GameMain::Inst->playerUnit;
  // Rolls run from 0 to 100 and must lie below the chance: a chance of 25 succeeds on rolls 0 to
  // 24.
  bool critical = BattleFormula::IsCritical(engine::Random::Range(0, 101), hero.GetCri());
  int64_t damage =
      BattleFormula::HeroDamage(hero.GetTotalyDmg(), boss, race, battle.SkillDmgEffRate, srace, critical);
  HitValue(DmgUnit(damage, critical, critical));
}

void MonsterInst::PauseIdle(bool showHitFrame) {
  if (anim == nullptr) return;
  if (showHitFrame) {
    anim->PlayHit();
    // With the animator off, the idle loop cannot overwrite the hit frame until the timer below
    // turns it on again.
    anim->SetEnabled(false);
  }
  engine::Timers::After(kHitPause, [this] { anim->SetEnabled(true); }, this);
}

void MonsterInst::HitValue(const DmgUnit& dmg) {
  // Comes before TakeDamage, so on a killing blow the death frame replaces the hit frame and not
  // the reverse.
  PauseIdle(!dmg.isMiss());
  if (SoundManager::Inst != nullptr) {
    SoundManager::Inst->PlaySound(dmg.isCri ? kCriticalSound : UI_Adventure::Inst->GetWeaponSnd());
  }
  PlayerSaveData& save = GameMain::Inst->saveData;
  CountUp(save.Record_TotalyClick);
  // Records the full damage of the hit, even where it exceeds the hit points left.
  save.Record_HighDmg = std::max(save.Record_HighDmg, dmg.damage);
  TakeDamage(dmg.damage);
  ShowHpOnHud();
}

void MonsterInst::HitValueSkill(const DmgUnit& dmg) {
  PauseIdle(false);
  TakeDamage(dmg.damage);
  ShowHpOnHud();
}

void MonsterInst::ShowHpOnHud() const {
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->SetBossHp(MaxHp, NowHp, nName);
}

void MonsterInst::TakeDamage(int64_t damage) {
  // A negative damage from a broken factor must not heal; subtracting saturates at the bottom.
  int64_t left = 0;
  if (damage > 0 && !__builtin_sub_overflow(NowHp, damage, &left)) NowHp = left;
  else if (damage > 0) NowHp = 0;
  // With 30 points left, a hit of 50 gives -20, which is set to 0 before the HUD reads it. Testing
  // IsAlive keeps a hit during the fade from paying the rewards twice.
  if (IsAlive && NowHp <= 0) {
    NowHp = 0;
    OnDie();
  }
}

void MonsterInst::OnDie() {
  IsAlive = false;
  // Runs before PlayDie because the flash copies the sprite's current name, which PlayDie replaces
  // with the death frame.
  PlayDieEff();
  // Clears the animator's Loop, so the death frame stays even when a pending hit pause enables the
  // animator again.
  if (anim != nullptr) anim->PlayDie();
  if (_collider != nullptr) _collider->SetEnabled(false);
  // The fade starts 0.2 seconds after death and ReBorn follows 0.5 seconds later, 0.7 in all.
  engine::Timers::After(kFadeDelay, [this] { FadeOut(); }, this);

  PlayerSaveData& save = GameMain::Inst->saveData;
  CountUp(save.Record_TotalyKill);
  save.AddMoney(BattleStage::GetStageCoin(GameMain::battleSave()));
  PayDrops();
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->UpdateStates();
  if (nData.IsMvp()) {
    UI_Adventure::Inst->ShowMvpEffect();
    CountUp(save.Record_MvpKill);
    BossAppearManager* boss = UI_Adventure::Inst->bossManager;
    // An MVP clears the boss only in the tower and while the challenge is still running; otherwise
    // its death just pays and counts.
    if (BattleStage::IsInfinityTower(GameMain::battleSave()) && boss != nullptr && boss->StartChallenge) {
      UI_Adventure::Inst->BossClear();
    }
  }
  RecordInBook();
}

void MonsterInst::PlayDieEff() {
  if (DieEff == nullptr || sprite == nullptr) return;
  engine::Node* flash = DieEff->GetNode();
  flash->SetActive(true);
  DieEff->SetAtlas(sprite->GetAtlas());
  DieEff->SetSpriteName(sprite->SpriteName());
  DieEff->SetSize(sprite->Size());
  // Copies the mirroring too, so the flash faces the same way as the body.
  flash->SetLocalScale(sprite->GetNode()->LocalScale());
  if (auto* alpha = flash->GetComponent<engine::TweenAlpha>()) {
    alpha->duration = kDieEffDuration;
    alpha->ResetToBeginning();
    alpha->PlayForward();
  }
  if (auto* grow = flash->GetComponent<engine::TweenScale>()) {
    grow->from = flash->LocalScale();
    // Multiplying keeps the sign: a mirrored flash grows from -1 to -3 in x and does not flip
    // over.
    grow->to = flash->LocalScale() * 3.0f;
    grow->ResetToBeginning();
    grow->PlayForward();
  }
}

void MonsterInst::PayDrops() {
  float buffDrop = GameMain::Inst->playerUnit.Buff_Drop;
  for (const DropItemStruct& drop : nData.GetDropItemList()) {
    // Each entry gets its own roll, so one kill can give several drops or none.
    int32_t roll = engine::Random::Range(0, 1001);
    if (BattleFormula::Drops(buffDrop, drop.Rate, roll)) UI_Adventure::Inst->GiveDrop(drop.ID);
  }
}

void MonsterInst::RecordInBook() {
  auto& book = GameMain::Inst->Illus_Monster;
  // A monster already in the book only has its amount raised; the hint is kept for the first kill.
  if (FormulaStruct* entry = book.Find(ID)) {
    if (entry->Amount < std::numeric_limits<int32_t>::max()) ++entry->Amount;
    return;
  }
  book.TryAdd(ID, FormulaStruct(ID, true));
  if (UI_Common::Inst != nullptr) {
    UI_Common::Inst->ShowFloatHint("[FFFF00]" + DataTableManager::GetTableString(kNewMonsterText));
  }
}

void MonsterInst::FadeOut() {
  if (IsAlive) return;
  if (spTa != nullptr) {
    spTa->SetEnabled(true);
    spTa->ResetToBeginning();
    spTa->PlayForward();
  }
  engine::Timers::After(kFadeTime, [this] { ReBorn(); }, this);
}

void MonsterInst::ReBorn() {
  if (IsAlive) return;
  // Hidden before the report, so IsActive is already false when UI_Adventure handles it.
  trans->SetActive(false);
  UI_Adventure::Inst->MonsterLeft(*this);
}
