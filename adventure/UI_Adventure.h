// The adventure screen: the automatic battle with its waves, attacks, stage progress, saved field and MVP reward.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/NpcData.h"
#include "core/StageData.h"
#include "engine/Component.h"

namespace engine {
class Animator;
class Texture;
class TweenPosition;
}  // namespace engine

class BossAppearManager;
class MonsterInst;
class OfflineGet;

// Children the screen looks up: "Background" (Texture with a TweenPosition), "Battle/MonsterPool" (its first
// child is the pooled monster), "Battle/MonsterCenter" (spawn points 0, 1, 2), "Battle/Player" (the hero
// figure's Animator), "Battle/OfflineGet", "BossAppear" (BossAppearManager, with the MVP
// effect "MvpEff" under it) and "MvpReward".
class UI_Adventure : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Adventure)

  // The single adventure screen, published when it is created.
  static UI_Adventure* Inst;
  ~UI_Adventure() override;

  // The hit sounds by weapon class.
  static constexpr std::array<const char*, 6> WEAPON_SOUND = {"s_001", "s_002", "s_002", "s_005", "s_006", "s_006"};
  uint8_t wp_kind = 0;

  engine::Node* _MPool = nullptr;
  std::vector<MonsterInst*> _monsterPool;
  // The monsters on the field in spawn order, dying ones included until they leave.
  std::vector<MonsterInst*> _monsterList;
  engine::Node* MonsterCenter = nullptr;
  // The tower's candidates: NPC rows of class 0 and 2 below the tower level.
  std::vector<NpcData> normalMonster;
  std::vector<NpcData> bossMonster;

  float AutoAtkTimer = 0.0f;
  float AutoAtkSpeed = 5.0f;
  int64_t ClickMoney = 1;
  float wheelX = 0.0f;
  float wheelY = 0.0f;
  float DPS_Timer = 0.0f;
  int32_t CPS_Counter = 0;
  float saveCount = 0.0f;

  // The battle factors, 1 when nothing raises them.
  float BossDmgEffRate = 1.0f;
  std::array<float, 9> RaceDmgEffRate{1, 1, 1, 1, 1, 1, 1, 1, 1};
  float SkillDmgEffRate = 1.0f;
  float SkillMoneyEffRate = 1.0f;
  std::array<float, 9> SkillRaceDmgEffRate{1, 1, 1, 1, 1, 1, 1, 1, 1};

  BossAppearManager* bossManager = nullptr;
  engine::Animator* playerAnim = nullptr;
  engine::Texture* _background = nullptr;
  engine::TweenPosition* _TPbackground = nullptr;
  engine::Node* adReward = nullptr;
  OfflineGet* offlineGet = nullptr;
  // The wave counter's text, which the HUD's wave label shows.
  std::string waveText;
  // MVP kills whose reward has not been taken yet; each tap on the effect takes one.
  int32_t mvpRewardsDue = 0;

  // Sets the screen up as soon as it is created: pool, spawn points, candidates, stage check and background.
  void Awake() override;
  // Runs a wave end that came due while the screen was hidden.
  void OnEnable() override;
  // Leaving: a running challenge fails, then the field and the save are written.
  void OnDisable() override;
  // The frame step: taps, the automatic attack, drags and the status timer.
  void Update() override;

  // Shows the adventure and resumes or starts the battle.
  void Enter();
  // Switches to the stage whose id is already in the save (the argument is not read).
  void ChangeStage(const StageData& sData);
  // Recomputes the automatic attack interval and the money per hit.
  void CheckBattleStatus();
  // Rebuilds the pet skills of the taken pets.
  void CheckTakePet();
  // Re-reads the hit sound from the hand weapon.
  void CheckWeaponSnd();
  // The hit sound of the current weapon.
  const char* GetWeaponSnd() const { return WEAPON_SOUND[wp_kind]; }
  // Reloads the tower candidate lists for the current tower level.
  void GetMonsterGroup();
  // Moves the background one step (the argument is not read); far enough left, a new background comes.
  void MoveMap(int pos);
  // Loads a new background at its starting place.
  void RanMap();
  // Re-initialises the first monster on the field as that NPC with new hit points.
  void DebugMonster(uint16_t monID);
  // A monster pick: an MVP for mType 2, else a normal one; a default row (ID 0, logged) when none is left.
  NpcData RanANpc(uint8_t mType);
  // A weighted pick among the tower's normal candidates.
  NpcData RanInfinityNpc();
  // A weighted pick among the tower's MVP candidates.
  NpcData RanInfinityBoss();
  // A pet's hit on the first monster when it is alive, paying the hero's money per hit.
  void HitMonster(int32_t dmg);
  // A pet's active-skill hit on the first monster when it is alive.
  void HitMonsterBySkill(int64_t dmg);
  // The hit points of the first monster when it is alive, else 0.
  int64_t GetCurMonsterHp() const;
  // The hit-point factor of the current level, with a new roll.
  int64_t GetLevelNpcHp();
  // Rebuilds the equipment factors from the worn hand, accessory and head items.
  void CheckWeaponEffects();
  // Rebuilds the pet-skill factors from the taken pets, then the battle status.
  void CheckSkillEffects();

  // One hero attack: the save counter, the hit (or hits) and the money, the attack animation.
  void ComputeClickRate();
  // Spawns the next wave: an MVP, a normal wave or a boss challenge.
  void CreateMonster();
  // The wave end after a monster left: counts the wave or raises the tower level, then spawns.
  void CheckStage();
  // Takes a monster off the field and records the field.
  void RemoveMonster(MonsterInst* m);
  // A dead monster has faded: it leaves the field and the wave end runs, unless it was cleared away already.
  void MonsterLeft(MonsterInst& m);
  // Writes the living field monsters into the saved battle (in memory only).
  void SaveBattleInfo();
  // Rebuilds the field from the saved battle, with new hit-point rolls capped by the saved hit points.
  void LoadMonster();
  // Raises the tower level by a step (nothing at 600), reloading the candidates and moving the background;
  // the wave end's level-up when there is no HUD, which otherwise raises the level itself.
  void RaiseTowerLevel(int32_t step);

  // Starts a boss challenge with that boss (0: an MVP pick); refused while the screen is hidden.
  void LoadBoss(uint16_t bID);
  // The boss clear: the boss is beaten, the reputation paid and the challenge ended.
  void BossClear();
  // Plays the MVP effect after an MVP died and makes one MVP reward due.
  void ShowMvpEffect();
  // Pays one due MVP reward: money by the tower level and two different items of group 220.
  void GetMvpReward();
  // Hides the MVP reward panel.
  void CloseMvpReward();
  // Shows one of the three failed-challenge tips at the hero.
  void CheckFailTips();
  // Puts one unit of a dropped item into the bag.
  void GiveDrop(uint16_t itemID);

  // Makes the screen, its monster, animator and boss-challenge classes known to templates, with the handlers.
  static void Register();

 private:
  // Hides every field monster and empties the field.
  void ClearField();
  // Puts a pooled monster on the field as an NPC at a world position; nullptr for a default row.
  MonsterInst* Spawn(const NpcData& row, engine::Vec3 position);
  // A normal wave of RandomMonsterCount monsters at the spawn points.
  void SpawnWave();
  // Monsters in the next normal wave.
  int RandomMonsterCount();
  // The first pool monster not in use; the pool grows by a copy of its first monster when all are.
  MonsterInst* GetActiveMonster();
  // The world position of spawn point i.
  engine::Vec3 SpawnPoint(int i) const;
  // A weighted pick among tower candidates by AppearRate; -1 for an empty list.
  static int RanInfinityIndex(const std::vector<NpcData>& list);
  // Sets the wave label: ":--" in the tower, else the cleared waves.
  void SetWaveText(bool tower);
  // Shows waveText on the HUD's wave label, when there is one.
  void ShowWaveText();

  // A wave end that came due while the screen was hidden; it runs when the screen shows again.
  bool heldWaveEnd_ = false;
};
