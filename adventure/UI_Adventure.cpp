// The adventure screen's battle loop, waves, picks, stage progress, field save and restore, and MVP reward.
#include "adventure/UI_Adventure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "adventure/AnimationController.h"
#include "adventure/BattleFormula.h"
#include "adventure/BattleStage.h"
#include "adventure/BossAppearManager.h"
#include "adventure/MonsterInst.h"
#include "adventure/OfflineGet.h"
#include "adventure/TowerProgress.h"
#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/TransformUtil.h"
#include "core/WeightedPick.h"
#include "core/UI_Common.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/Texture.h"
#include "engine/TweenPosition.h"
#include "engine/TweenScale.h"
#include "engine/UiEvents.h"
#include "forge/ItemManager.h"
#include "presentation/FunctionPanel.h"

// Runs the battle of the adventure screen. Awake binds the nodes and repairs the save, Enter
// restores or spawns the field, and Update turns presses, drags and a timer into attacks through
// ComputeClickRate. A dead monster returns through MonsterLeft; once _monsterList is empty,
// CheckStage counts the wave or raises the tower level, and CreateMonster fills the field again.
// SaveBattleInfo copies the field into BattleSave, from which a later Enter rebuilds it. The
// factor fields are cached sums, so their Check methods must run again after gear or pets change.
UI_Adventure* UI_Adventure::Inst = nullptr;

namespace {

constexpr uint8_t kNormalPick = 0;
constexpr uint8_t kMvpPick = 2;
// The NPC class handed to GetAllNpc, whereas kMvpPick is the pick type RanANpc compares with.
// kNormalPick serves both uses, so changing it alters the candidate list as well as the pick.
constexpr uint8_t kMvpClass = 2;
// Compared with saveCount, which grows by one per second and by one per attack: at one attack a
// second it gains about 2 a second and a save comes roughly every 60 seconds.
constexpr float kSaveCounterLimit = 120.0f;
constexpr float kDragThreshold = 0.3f;
constexpr int kMaxWave = 3;
constexpr const char* kAttackState = "Liz_Attack";
// The MVP effect lies under the boss banner, whose manager hides it when it is tapped.
constexpr const char* kMvpEffect = "BossAppear/MvpEff";
constexpr uint16_t kWaveText = 879;
constexpr uint16_t kBagFullText = 776;
constexpr uint16_t kReputationText = 596;
constexpr uint32_t kFailTipFirst = 50001;
constexpr int kFailTipCount = 3;
constexpr uint8_t kMvpRewardGroup = 220;
constexpr int kMvpRewardItems = 2;
// The background starts at x 900 and moves one step left per cleared wave until it passes -1100.
constexpr float kMapStart = 900.0f;
// The way from 900 to -1100 is 2000 units, so one background lasts about 30 steps.
constexpr float kMapStep = 66.666664f;
constexpr float kMapEnd = -1100.0f;
// Kinds 19 and 20 are looked for on worn items, kinds 30, 32 and 33 on the skills of taken pets;
// an effect of another kind adds nothing to the factors here.
constexpr uint8_t kEquipBossEffect = 19;
constexpr uint8_t kEquipRaceEffect = 20;
constexpr uint8_t kSkillDmgEffect = 30;
constexpr uint8_t kSkillMoneyEffect = 32;
constexpr uint8_t kSkillRaceEffect = 33;

// Plays the tweens that sit on this node itself, whatever their concrete type; its children are
// not visited.
void PlayTweensOf(engine::Node* node) {
  if (node == nullptr) return;
  for (const auto& component : node->Components()) {
    if (auto* tween = dynamic_cast<engine::Tween*>(component.get())) CommonFunction::CommonPlayTweener(tween);
  }
}

bool Shown(const engine::Component& c) { return c.GetNode() != nullptr && c.GetNode()->ActiveInHierarchy(); }

}  // namespace

UI_Adventure::~UI_Adventure() {
  if (Inst == this) Inst = nullptr;
}

// Order matters here: the save is repaired before anything reads it, and the stage id is settled
// before RanMap derives the background from it.
void UI_Adventure::Awake() {
  Inst = this;
  _MPool = Find("Battle/MonsterPool");
  MonsterCenter = Find("Battle/MonsterCenter");
  if (_MPool == nullptr || _MPool->ChildCount() == 0 || _MPool->Child(0)->GetComponent<MonsterInst>() == nullptr) {
    engine::Log::Error("UI_Adventure: Battle/MonsterPool has no pooled monster");
  } else {
    // This first pooled monster is the one GetActiveMonster copies when the pool runs out. Without
    // it the pool stays empty and Spawn returns nullptr.
    _monsterPool.push_back(_MPool->Child(0)->GetComponent<MonsterInst>());
    _monsterPool.back()->Wake();
  }
  if (MonsterCenter == nullptr) engine::Log::Error("UI_Adventure: Battle/MonsterCenter missing");
  engine::Node* player = Find("Battle/Player");
  playerAnim = player != nullptr ? player->GetComponent<engine::Animator>() : nullptr;
  engine::Node* boss = Find("BossAppear");
  bossManager = boss != nullptr ? boss->GetComponent<BossAppearManager>() : nullptr;
  engine::Node* background = Find("Background");
  _background = background != nullptr ? background->GetComponent<engine::Texture>() : nullptr;
  _TPbackground = background != nullptr ? background->GetComponent<engine::TweenPosition>() : nullptr;
  if (playerAnim == nullptr || bossManager == nullptr || _background == nullptr || _TPbackground == nullptr) {
    engine::Log::Error("UI_Adventure: Battle/Player, BossAppear or Background missing or incomplete");
  }
  for (const char* name : {kMvpEffect, "MvpReward"}) {
    if (engine::Node* node = Find(name)) node->SetActive(false);
    else engine::Log::Error(std::string("UI_Adventure: ") + name + " missing");
  }

  BattleSave& bs = GameMain::battleSave();
  BattleStage::Repair(bs);
  GetMonsterGroup();
  adReward = Find("Battle/ADReward");
  engine::Node* offline = Find("Battle/OfflineGet");
  offlineGet = offline != nullptr ? offline->GetComponent<OfflineGet>() : nullptr;
  if (offlineGet != nullptr) offlineGet->Wake();
  else engine::Log::Error("UI_Adventure: Battle/OfflineGet missing");
  // A default row means the saved stage id has no stage data, so the player falls back to the
  // tower.
  if (DataTableManager::GetStageData(bs.ID).ID == 0) {
    engine::Log::Warning("失效的關卡:" + std::to_string(bs.ID));
    bs.ID = BattleStage::kTowerID;
  }
  RanMap();
}

void UI_Adventure::OnEnable() {
  if (!heldWaveEnd_) return;
  // Cleared before the call because CheckStage sets it again when a parent still hides the screen.
  heldWaveEnd_ = false;
  CheckStage();
}

void UI_Adventure::OnDisable() {
  // Only a hide of this screen is a leave; a tear-down of the whole tree keeps the node's own flag on.
  if (GetNode()->ActiveSelf() || GameMain::Inst == nullptr) return;
  // The challenge is ended before the save is written, so the stored battle is the one left after
  // the failure.
  if (bossManager != nullptr && bossManager->StartChallenge) bossManager->DisableBoss();
  SaveBattleInfo();
  GameMain::Inst->Save();
}

// Three sources lead to the same attack: a press outside the widgets, the automatic timer, and a
// drag with the button held. They are independent, so one frame can attack more than once.
void UI_Adventure::Update() {
  if (GameMain::Inst == nullptr) return;
  float dt = GameMain::CacheDeltaTime;
  saveCount += dt;
  bool overWidget = engine::UiEvents::IsPointerOverWidget();
  if ((engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonDown(1)) && !overWidget) {
    ComputeClickRate();
  }
  AutoAtkTimer += dt;
  if (AutoAtkTimer > AutoAtkSpeed) {
    AutoAtkTimer = 0.0f;
    ComputeClickRate();
    // A hit by itself does not write the saved battle, so each automatic attack also copies the
    // current hit points into it.
    SaveBattleInfo();
  }
  if (engine::Input::GetMouseButton(0)) {
    // Movement is summed without its sign, so shaking back and forth counts as much as a straight
    // drag. When either axis passes 0.3 both sums restart, and a diagonal drag gives one attack,
    // not two.
    wheelX += std::fabs(engine::Input::GetAxis("Mouse X") * dt);
    wheelY += std::fabs(engine::Input::GetAxis("Mouse Y") * dt);
    if (wheelX > kDragThreshold || wheelY > kDragThreshold) {
      ComputeClickRate();
      wheelX = 0.0f;
      wheelY = 0.0f;
    }
  }
  DPS_Timer += dt;
  if (DPS_Timer >= 1.0f) {
    PlayerSaveData& save = GameMain::Inst->saveData;
    if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->SetDpsText(ClickMoney);
    // CPS_Counter holds the attacks since the last reset, a window of at least one second, and the
    // best window is kept as the record.
    save.Record_CPS = std::max(save.Record_CPS, CPS_Counter);
    DPS_Timer = 0.0f;
    CPS_Counter = 0;
  }
}

// Each attack pushes the save counter, so busy play saves sooner. The periodic save is reached
// only from here, never from the frame timer alone.
void UI_Adventure::ComputeClickRate() {
  if (CPS_Counter < std::numeric_limits<int32_t>::max()) ++CPS_Counter;
  saveCount += 1.0f;
  if (saveCount > kSaveCounterLimit) {
    saveCount = 0.0f;
    GameMain::Inst->Save();
  }
  PlayerUnit& hero = GameMain::Inst->playerUnit;
  PlayerSaveData& save = GameMain::Inst->saveData;
  // Either the character effect in slot 2 or the buff makes the attack reach the whole field.
  // Money is then paid per monster: with ClickMoney 50 and three on the field, one attack earns
  // 150.
  bool attackAll = hero.chEff[2] || hero.Buff_AttackAll;
  if (attackAll && !_monsterList.empty()) {
    // A hit never changes the field list at once (a dead monster leaves later), so indexes stay valid.
    for (size_t i = 0; i < _monsterList.size(); ++i) {
      _monsterList[i]->RanHit();
      save.AddMoney(ClickMoney);
    }
  } else if (!_monsterList.empty()) {
    _monsterList.front()->RanHit();
    save.AddMoney(ClickMoney);
  }
  if (!_monsterList.empty() && FunctionPanel::Inst != nullptr) FunctionPanel::Inst->UpdateStates();
  if (playerAnim != nullptr) playerAnim->Play(kAttackState);
}

void UI_Adventure::Enter() {
  GameMain& game = *GameMain::Inst;
  // The screen must show before the field is filled, since LoadBoss refuses to start a challenge
  // while it is hidden.
  game.ShowUISingle(UIMember::UI_Adventure);
  FunctionPanel* hud = FunctionPanel::Inst;
  if (hud != nullptr) hud->UpdateStates();
  BattleSave& bs = game.saveData.battleSave;
  if (bossManager != nullptr && bossManager->StartChallenge) {
    engine::Log::Info("Boss挑戰中..");
  } else {
    // A saved field is resumed with its monsters; an empty one starts a new wave. During a running
    // challenge neither happens, because that would replace the boss.
    if (!bs.monsID.empty()) LoadMonster();
    else CreateMonster();
    if (bossManager != nullptr) bossManager->CheckChallenge();
  }
  game.playerUnit.SetChEffect(game.playerUnit.CharacterID());
  if (hud != nullptr) hud->ShowStageTitle();
  CheckTakePet();
  CheckWeaponSnd();
  if (ItemManager::Inst != nullptr && ItemManager::Inst->IsPackFull() && UI_Common::Inst != nullptr) {
    UI_Common::Inst->ShowCommonHint(DataTableManager::GetTableString(kBagFullText), {});
  }
  CheckWeaponEffects();
  CheckSkillEffects();
  waveText = DataTableManager::GetTableString(kWaveText) + ":" + std::to_string(bs.BossAppear);
  ShowWaveText();
  CheckBattleStatus();
  if (hud != nullptr) hud->SetDpsText(ClickMoney);
}

// The new stage id must already be in the save, as RanMap reads it from there. Emptying the saved
// field makes Enter spawn a new wave instead of restoring monsters of the old stage, unless a
// challenge is running.
void UI_Adventure::ChangeStage(const StageData&) {
  RanMap();
  BattleSave& bs = GameMain::battleSave();
  BattleStage::InitArray(bs, 0);
  bs.BossAppear = 0;
  Enter();
}

void UI_Adventure::CheckBattleStatus() {
  if (GameMain::Inst == nullptr) return;
  PlayerUnit& hero = GameMain::Inst->playerUnit;
  AutoAtkSpeed = hero.GetAttackTimeDelay();
  // ClickMoney is cached here, so a change to the hero's money value or to SkillMoneyEffRate has
  // no effect until this runs again.
  ClickMoney = BattleFormula::ClickMoney(hero.GetClickMoney(), SkillMoneyEffRate);
}

void UI_Adventure::CheckTakePet() { CheckSkillEffects(); }

void UI_Adventure::CheckWeaponSnd() {
  // Reset first, so an empty hand, an item missing from the bag or an unknown type all end with
  // sound 0.
  wp_kind = 0;
  uint64_t hand = GameMain::Inst->playerUnit.Equip_Hand();
  if (hand == 0) return;
  const ItemUnit* weapon = GameMain::Inst->ItemPack.Find(hand);
  if (weapon == nullptr) return;
  uint8_t type = weapon->WeaponType();
  // GetWeaponSnd indexes the table with wp_kind unchecked, so a type beyond the table must not be
  // stored.
  if (type >= WEAPON_SOUND.size()) {
    engine::Log::Warning("weapon " + std::to_string(weapon->ID()) + " has weapon type " + std::to_string(type) +
                         " outside 0-5; the first hit sound is used");
    return;
  }
  wp_kind = type;
}

// The lists are a snapshot for the present tower level. After a level change they must be reloaded
// before the next pick, which is why RaiseTowerLevel calls this ahead of CreateMonster.
void UI_Adventure::GetMonsterGroup() {
  normalMonster = DataTableManager::GetAllNpc(kNormalPick);
  bossMonster = DataTableManager::GetAllNpc(kMvpClass);
}

// Slides from wherever the background stands now: from x 900 the first step aims at about 833.3. A
// step that would reach -1100 or less is not played; RanMap starts over at 900 instead.
void UI_Adventure::MoveMap(int) {
  if (_background == nullptr || _TPbackground == nullptr) return;
  engine::Node* map = _background->GetNode();
  engine::Vec3 from = map->LocalPosition();
  float x = from.x - kMapStep;
  if (x <= kMapEnd) {
    RanMap();
    return;
  }
  _TPbackground->from = from;
  _TPbackground->to = {x, from.y, from.z};
  CommonFunction::CommonPlayTweener(_TPbackground);
}

void UI_Adventure::RanMap() {
  if (_background == nullptr) return;
  _background->SetTextureName("map_" + std::to_string(BattleStage::GetMapID(GameMain::battleSave())));
  engine::Vec3 start{kMapStart, 0.0f, 0.0f};
  _background->GetNode()->SetLocalPosition(start);
  if (_TPbackground != nullptr) {
    // A slide still running would drag the new background away from its start, so it is stopped
    // and both its ends are set to the start.
    _TPbackground->Stop();
    _TPbackground->from = start;
    _TPbackground->to = start;
  }
}

void UI_Adventure::DebugMonster(uint16_t monID) {
  const NpcData& row = DataTableManager::GetNpcData(monID);
  if (_monsterList.empty() || row.ID == 0) {
    engine::Log::Warning("DebugMonster: no monster on the field or no npc " + std::to_string(monID));
    return;
  }
  _monsterList.front()->Init(row);
}

int UI_Adventure::RanInfinityIndex(const std::vector<NpcData>& list) {
  return WeightedPick(list, [](const NpcData& row) { return row.AppearRate; },
                      WeightedRoll{.reachesTotal = false, .limit = INT32_MAX, .whenNone = 0});
}

NpcData UI_Adventure::RanInfinityNpc() {
  int index = RanInfinityIndex(normalMonster);
  // The index is -1 when no candidate is left; the default row returned then makes Spawn put
  // nothing on the field.
  if (index >= 0) return normalMonster[static_cast<size_t>(index)];
  engine::Log::Error("tower level " + std::to_string(GameMain::battleSave().StageLevel) + " has no normal monster");
  return NpcData{};
}

NpcData UI_Adventure::RanInfinityBoss() {
  int index = RanInfinityIndex(bossMonster);
  if (index >= 0) return bossMonster[static_cast<size_t>(index)];
  engine::Log::Error("tower level " + std::to_string(GameMain::battleSave().StageLevel) + " has no MVP monster");
  return NpcData{};
}

NpcData UI_Adventure::RanANpc(uint8_t mType) {
  BattleSave& bs = GameMain::battleSave();
  bool mvp = mType == kMvpPick;
  // The tower draws from the lists cached by GetMonsterGroup, while other stages ask BattleStage
  // for a monster of their own.
  if (BattleStage::IsInfinityTower(bs)) return mvp ? RanInfinityBoss() : RanInfinityNpc();
  return mvp ? BattleStage::GetBoss(bs) : BattleStage::GetMonster(bs);
}

// A dying first monster is neither hit nor paid for, and the hit does not pass on to the next one.
// HitMonsterBySkill follows the same rule but pays no money.
void UI_Adventure::HitMonster(int32_t dmg) {
  if (_monsterList.empty() || !_monsterList.front()->IsAlive) return;
  _monsterList.front()->HitValue(DmgUnit(dmg, false, true));
  GameMain::Inst->saveData.AddMoney(ClickMoney);
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->UpdateStates();
}

void UI_Adventure::HitMonsterBySkill(int64_t dmg) {
  if (_monsterList.empty() || !_monsterList.front()->IsAlive) return;
  _monsterList.front()->HitValueSkill(DmgUnit(dmg, false, true));
}

int64_t UI_Adventure::GetCurMonsterHp() const {
  if (_monsterList.empty() || !_monsterList.front()->IsAlive) return 0;
  return _monsterList.front()->NowHp;
}

int64_t UI_Adventure::GetLevelNpcHp() {
  int32_t level = BattleStage::MonsterLevel(GameMain::battleSave());
  return BattleFormula::LevelHpFactor(level, engine::Random::Range(8, 12));
}

void UI_Adventure::CheckWeaponEffects() {
  // Everything restarts from 1 so that repeated calls do not pile up. Bonuses are added, not
  // multiplied: two boss items worth 0.1 and 0.2 give 1.3.
  BossDmgEffRate = 1.0f;
  RaceDmgEffRate.fill(1.0f);
  const PlayerUnit& hero = GameMain::Inst->playerUnit;
  for (uint64_t uid : {hero.Equip_Hand(), hero.Equip_Acce2(), hero.Equip_Head()}) {
    if (uid == 0) continue;
    const ItemUnit* item = GameMain::Inst->ItemPack.Find(uid);
    if (item == nullptr || item->IData().Effect == 0) continue;
    const EffectData& eff = DataTableManager::GetEffDataData(item->IData().Effect);
    if (eff.Kind == kEquipBossEffect) {
      BossDmgEffRate += BattleFormula::EquipBonus(eff.ParmA);
    } else if (eff.Kind == kEquipRaceEffect) {
      // ParmA is used as the race index and ParmB as the bonus; the table holds races 0 to 8, and
      // a higher one is logged and ignored.
      if (eff.ParmA < RaceDmgEffRate.size()) RaceDmgEffRate[eff.ParmA] += BattleFormula::EquipBonus(eff.ParmB);
      else engine::Log::Warning("effect " + std::to_string(eff.ID) + " names race " + std::to_string(eff.ParmA));
    }
  }
}

void UI_Adventure::CheckSkillEffects() {
  SkillDmgEffRate = 1.0f;
  SkillMoneyEffRate = 1.0f;
  SkillRaceDmgEffRate.fill(1.0f);
  GameMain& game = *GameMain::Inst;
  const PlayerAbility& hero = game.playerUnit.Ability();
  for (uint16_t petID : {hero.TakePet1, hero.TakePet2, hero.TakePet3}) {
    if (petID == 0) continue;
    const NpcData& npc = DataTableManager::GetNpcData(petID);
    const PetAbility* pet = game.PetPack.Find(petID);
    // A taken pet counts only if its NPC row has a first skill and the pet is still owned, since
    // its level comes from PetPack.
    if (npc.Slill1 == 0 || pet == nullptr) continue;
    const EffectData& skill = npc.GetSkill1();
    engine::Log::Info("pet " + npc.GetName() + " skill " + std::to_string(skill.ID));
    if (skill.Kind == kSkillDmgEffect) {
      SkillDmgEffRate += BattleFormula::SkillBonus(pet->Lv, skill.ParmA);
    } else if (skill.Kind == kSkillMoneyEffect) {
      SkillMoneyEffRate += BattleFormula::SkillBonus(pet->Lv, skill.ParmA);
    } else if (skill.Kind == kSkillRaceEffect) {
      if (skill.ParmA < SkillRaceDmgEffRate.size()) {
        SkillRaceDmgEffRate[skill.ParmA] += BattleFormula::SkillBonus(pet->Lv, skill.ParmB);
      } else {
        engine::Log::Warning("effect " + std::to_string(skill.ID) + " names race " + std::to_string(skill.ParmA));
      }
    }
  }
  // SkillMoneyEffRate has just changed, and ClickMoney is derived from it.
  CheckBattleStatus();
}

engine::Vec3 UI_Adventure::SpawnPoint(int i) const {
  if (MonsterCenter == nullptr) return {};
  // With fewer spawn points than monsters, the extra ones stand at the centre node itself.
  if (i >= MonsterCenter->ChildCount()) return MonsterCenter->WorldPosition();
  return MonsterCenter->Child(i)->WorldPosition();
}

MonsterInst* UI_Adventure::GetActiveMonster() {
  for (MonsterInst* m : _monsterPool) {
    if (!m->IsActive()) return m;
  }
  if (_monsterPool.empty()) return nullptr;
  // Every pooled monster is busy, so the first is cloned under the pool node. The copy needs its
  // own Wake before use and then stays in the pool for later waves.
  engine::Node* copy = _monsterPool.front()->GetNode()->Clone(_MPool);
  auto* monster = copy->GetComponent<MonsterInst>();
  monster->Wake();
  _monsterPool.push_back(monster);
  return monster;
}

MonsterInst* UI_Adventure::Spawn(const NpcData& row, engine::Vec3 position) {
  if (row.ID == 0) return nullptr;
  MonsterInst* m = GetActiveMonster();
  if (m == nullptr) return nullptr;
  _monsterList.push_back(m);
  m->Init(row);
  m->GetNode()->SetWorldPosition(position);
  return m;
}

void UI_Adventure::ClearField() {
  // ReturnToPool must not change _monsterList while this loop walks it. Clearing the field does
  // not count as a wave end, as CheckStage is not called.
  for (MonsterInst* m : _monsterList) m->ReturnToPool();
  _monsterList.clear();
}

int UI_Adventure::RandomMonsterCount() {
  int32_t level = GameMain::battleSave().StageLevel;
  // Below level 30 a wave is a single monster and no roll is made.
  if (level < 30) return 1;
  return BattleFormula::WaveSize(level, engine::Random::Range(0, 100));
}

void UI_Adventure::SpawnWave() {
  int count = std::min(RandomMonsterCount(), kMaxWave);
  ClearField();
  for (int i = 0; i < count; ++i) {
    MonsterInst* m = Spawn(RanANpc(kNormalPick), SpawnPoint(i));
    if (m == nullptr) continue;
    float r = engine::Random::Range(-0.1f, 0.1f);
    // The shift grows with the index: monster 0 stands exactly on its point, while monster 2 with
    // r 0.05 moves 0.1 sideways.
    m->GetNode()->SetWorldPosition(SpawnPoint(i) + engine::Vec3{r * static_cast<float>(i), 0.0f, 0.0f});
  }
}

void UI_Adventure::CreateMonster() {
  if (bossManager != nullptr) bossManager->CheckChallenge();
  BattleSave& bs = GameMain::battleSave();
  bool tower = BattleStage::IsInfinityTower(bs);
  // BossAppear counts cleared waves. With a limit of 10, the 11th cleared wave makes it 11 and
  // brings the MVP, then the count restarts at 0. If no MVP can be spawned a normal wave takes its
  // place.
  if (!tower && bs.BossAppear > BattleStage::SData(bs).BossApear) {
    ClearField();
    if (Spawn(RanANpc(kMvpPick), SpawnPoint(0)) == nullptr) SpawnWave();
    bs.BossAppear = 0;
    SaveBattleInfo();
    return;
  }
  // In the tower each level divisible by 10 is a boss level: 19 gives a normal wave, 20 a
  // challenge. While IsBossAppeared is set, normal waves come instead, so the challenge does not
  // restart after each one.
  if (!tower || bs.IsBossAppeared || bs.StageLevel % 10 != 0) SpawnWave();
  else LoadBoss(bs.BossID);
  SaveBattleInfo();
}

void UI_Adventure::SetWaveText(bool tower) {
  std::string label = DataTableManager::GetTableString(kWaveText);
  waveText = tower ? label + ":--" : label + ":" + std::to_string(GameMain::battleSave().BossAppear);
  ShowWaveText();
}

void UI_Adventure::ShowWaveText() {
  FunctionPanel* hud = FunctionPanel::Inst;
  if (hud != nullptr && hud->wave != nullptr) hud->wave->SetText(waveText);
}

void UI_Adventure::CheckStage() {
  // The wave ends only when the last monster has left, dying ones included.
  if (!_monsterList.empty()) return;
  // Hidden, the battle stands still: the level must not rise and no challenge may start until it shows again.
  if (!Shown(*this)) {
    heldWaveEnd_ = true;
    return;
  }
  BattleSave& bs = GameMain::battleSave();
  bool tower = BattleStage::IsInfinityTower(bs);
  // Outside the tower a cleared wave is only counted. The tower does the same while IsBossAppeared
  // is set, which holds the level at the boss until BossClear drops the flag.
  if (!tower || bs.IsBossAppeared) {
    if (bs.BossAppear < std::numeric_limits<uint16_t>::max()) ++bs.BossAppear;
    MoveMap(0);
    SetWaveText(tower);
  } else if (FunctionPanel::Inst != nullptr) {
    // The HUD's level-up runs the same rule and also redraws the level, the reward tip and the wave label.
    int32_t before = bs.StageLevel;
    FunctionPanel::Inst->SetLevel(1);
    if (bs.StageLevel != before) SetWaveText(true);
  } else {
    RaiseTowerLevel(1);
  }
  CreateMonster();
}

void UI_Adventure::RaiseTowerLevel(int32_t step) {
  // At the cap nothing changed, so the candidates, background and label are left alone.
  if (!TowerProgress::SetLevel(GameMain::battleSave(), GameMain::Inst->saveData, step)) return;
  GetMonsterGroup();
  MoveMap(0);
  SetWaveText(true);
}

void UI_Adventure::RemoveMonster(MonsterInst* m) {
  std::erase(_monsterList, m);
  SaveBattleInfo();
}

void UI_Adventure::MonsterLeft(MonsterInst& m) {
  // A monster already taken off by ClearField may still report its leaving; without this check it
  // could end a wave that is not its own.
  if (std::find(_monsterList.begin(), _monsterList.end(), &m) == _monsterList.end()) return;
  RemoveMonster(&m);
  CheckStage();
}

void UI_Adventure::SaveBattleInfo() {
  BattleSave& bs = GameMain::battleSave();
  // A dying monster has paid its kill already; saving it would bring it back to be killed again.
  size_t alive = static_cast<size_t>(
      std::count_if(_monsterList.begin(), _monsterList.end(), [](const MonsterInst* m) { return m->IsAlive; }));
  // The arrays are sized for the living first, then filled without gaps: if the second of three is
  // dying, the first and third take slots 0 and 1.
  BattleStage::InitArray(bs, alive);
  size_t i = 0;
  for (const MonsterInst* m : _monsterList) {
    if (m->IsAlive) BattleStage::SetMon(bs, i++, *m);
  }
}

void UI_Adventure::LoadMonster() {
  BattleSave& bs = GameMain::battleSave();
  BattleStage::Repair(bs);
  ClearField();
  // posX, posY and monsHp are read with the index of monsID, so the four arrays must be equally
  // long. At most three monsters are restored.
  for (size_t i = 0; i < bs.monsID.size() && _monsterList.size() < static_cast<size_t>(kMaxWave); ++i) {
    const NpcData& row = DataTableManager::GetNpcData(bs.monsID[i]);
    if (row.ID == 0) {
      engine::Log::Warning("saved field monster " + std::to_string(bs.monsID[i]) + " has no npc row; dropped");
      continue;
    }
    MonsterInst* m = Spawn(row, {bs.posX[i], bs.posY[i], 0.0f});
    // Spawn rolled a new maximum, so the saved value is fitted to it: 500 saved against a new
    // maximum of 400 gives 400, while 300 stays 300.
    if (m != nullptr) m->NowHp = std::clamp<int64_t>(bs.monsHp[i], 0, m->MaxHp);
  }
  // A field whose every saved monster was unusable would never end its wave.
  if (_monsterList.empty()) CreateMonster();
}

void UI_Adventure::LoadBoss(uint16_t bID) {
  if (!Shown(*this)) {
    engine::Log::Warning("LoadBoss: the adventure is hidden; the challenge waits for its return");
    return;
  }
  BattleSave& bs = GameMain::battleSave();
  NpcData row = bID != 0 ? DataTableManager::GetNpcData(bID) : NpcData{};
  // Id 0 or an id without a row falls back to a random MVP pick; if that fails too, a normal wave
  // keeps the battle going.
  if (row.ID == 0) row = RanANpc(kMvpPick);
  if (row.ID == 0) {
    engine::Log::Error("LoadBoss: no boss for tower level " + std::to_string(bs.StageLevel) + "; a normal wave comes");
    SpawnWave();
    return;
  }
  ClearField();
  Spawn(row, SpawnPoint(0));
  bs.IsBossAppeared = true;
  // Remembering the pick makes a later challenge bring the same boss, because CreateMonster passes
  // this id back in until BossClear sets it to 0.
  bs.BossID = row.ID;
  if (bossManager != nullptr) bossManager->ShowBossAppearText();
  SaveBattleInfo();
}

// The flag must be dropped before the boss leaves the field; otherwise CheckStage would count a
// plain wave instead of raising the tower level.
void UI_Adventure::BossClear() {
  BattleSave& bs = GameMain::battleSave();
  bs.BossID = 0;
  bs.IsBossAppeared = false;
  int32_t gain = BattleFormula::BossReputation(bs.StageLevel, engine::Random::Range(5, 15));
  GameMain::Inst->playerUnit.AddReputation(gain);
  if (bossManager != nullptr) bossManager->SetClear();
  // The text ends with the closing colour tag only; each message below puts its own opening tag in
  // front.
  std::string reward = DataTableManager::GetTableString(kReputationText) + " " + std::to_string(gain) + "[-]";
  if (UI_Common::Inst != nullptr) {
    UI_Common::Inst->ShowFloatHint("[FFFF00]" + reward);
    UI_Common::Inst->AddPost("[36FFF7]Boss Kill !![-]  [FFFF00]" + reward);
  }
}

void UI_Adventure::ShowMvpEffect() {
  // Counted before the effect is looked up, so the reward stays due even when the effect cannot be
  // shown. Several kills add up.
  if (mvpRewardsDue < std::numeric_limits<int32_t>::max()) ++mvpRewardsDue;
  engine::Node* effect = Find(kMvpEffect);
  if (effect == nullptr || effect->ChildCount() == 0) return;
  effect->SetActive(true);
  engine::Node* first = effect->Child(0);
  PlayTweensOf(first);
  for (const auto& child : first->Children()) {
    // Shrunk to nothing first, so the children do not flash at full size before their scale tween
    // starts.
    child->SetLocalScale({0.0f, 0.0f, 0.0f});
    if (auto* scale = child->GetComponent<engine::TweenScale>()) CommonFunction::CommonPlayTweener(scale);
  }
}

void UI_Adventure::GetMvpReward() {
  // The effect can be tapped again before it hides; only a kill that has not been paid pays.
  if (mvpRewardsDue <= 0) {
    engine::Log::Info("GetMvpReward: no MVP reward is due");
    return;
  }
  --mvpRewardsDue;
  engine::Node* panel = Find("MvpReward");
  if (panel == nullptr) return;
  panel->SetActive(true);
  int32_t money = BattleFormula::MvpRewardMoney(GameMain::battleSave().StageLevel);
  if (engine::Node* label = panel->Find("Money/Name")) {
    // The label never shows less than 0.
    TransformUtil::SetLabel(label, engine::GroupThousands(std::max(money, 0)) + " z");
  }
  GameMain::Inst->saveData.AddMoney(money);
  if (FunctionPanel::Inst != nullptr) {
    FunctionPanel::Inst->ShowAddMoney(money);
    FunctionPanel::Inst->UpdateStates();
  }

  std::vector<EffectData> pool = DataTableManager::GetEffectGroup(kMvpRewardGroup);
  if (pool.size() < static_cast<size_t>(kMvpRewardItems)) {
    engine::Log::Warning("MVP reward group 220 holds " + std::to_string(pool.size()) + " rows; fewer items given");
  }
  for (int k = 1; k <= kMvpRewardItems; ++k) {
    std::string slot = "Item" + std::to_string(k);
    engine::Node* icon = panel->Find(slot);
    // Picks an index among the rows still in the pool; a negative one means the pool is used up,
    // and that slot is hidden.
    int index = CommonFunction::RandEffectIndex(pool);
    if (index < 0) {
      TransformUtil::SetActive(icon, false);
      continue;
    }
    ItemUnit unit = ItemManager::CreateItem(pool[static_cast<size_t>(index)].ParmA, 1);
    // Removing the row is what makes the two items differ: from 5 rows the second pick has 4 left.
    // The item is created first because it reads its id from this row.
    pool.erase(pool.begin() + index);
    TransformUtil::SetActive(icon, true);
    if (auto* sprite = icon != nullptr ? icon->GetComponent<engine::Sprite>() : nullptr) sprite->SetSpriteName(unit.Art());
    if (engine::Node* name = panel->Find(slot + "/Name")) TransformUtil::SetLabel(name, unit.Name() + " x1");
    if (ItemManager::Inst != nullptr) ItemManager::Inst->AddItem(unit);
    else engine::Log::Error("MVP reward item " + std::to_string(unit.ID()) + " lost: no bag");
  }
}

void UI_Adventure::CloseMvpReward() { TransformUtil::SetActive(Find("MvpReward"), false); }

void UI_Adventure::CheckFailTips() {
  if (UI_Common::Inst == nullptr) return;
  // The roll is added to the first tip id, so a roll of 2 shows text 50003.
  uint32_t text = kFailTipFirst + static_cast<uint32_t>(engine::Random::Range(0, kFailTipCount));
  engine::Vec3 at = playerAnim != nullptr ? playerAnim->GetNode()->WorldPosition() : engine::Vec3{};
  UI_Common::Inst->ShowMiniMsg(DataTableManager::GetTableString(text), at);
}

void UI_Adventure::GiveDrop(uint16_t itemID) {
  ItemUnit unit = ItemManager::CreateItem(itemID, 1);
  if (ItemManager::Inst != nullptr) ItemManager::Inst->AddItem(unit);
  else engine::Log::Error("dropped item " + std::to_string(itemID) + " lost: no bag");
}

void UI_Adventure::Register() {
  // Templates name these handlers by string, so the strings must stay in step with the templates
  // that use them.
  engine::Templates::RegisterComponent<UI_Adventure>("UI_Adventure", {
      {"GetMvpReward", &UI_Adventure::GetMvpReward},
      {"CloseMvpReward", &UI_Adventure::CloseMvpReward},
  });
  // Awake looks for MonsterInst, BossAppearManager and OfflineGet on its child nodes, so they must
  // be registered before the screen is built from its template.
  engine::Templates::RegisterComponent<MonsterInst>("MonsterInst");
  engine::Templates::RegisterComponent<AnimationController>("AnimationController");
  engine::Templates::RegisterComponent<BossAppearManager>("BossAppearManager",
                                                          {{"DisableObject", &BossAppearManager::DisableObject}});
  OfflineGet::Register();
}
