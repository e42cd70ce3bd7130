// A pooled monster on the adventure field: its hit points, the hits it takes, its death, drops and fade.
#pragma once

#include <cstdint>
#include <string>

#include "adventure/DmgUnit.h"
#include "core/NpcData.h"
#include "engine/Component.h"
#include "engine/Vector.h"

namespace engine {
class Collider;
class Sprite;
class TweenAlpha;
class TweenScale;
}  // namespace engine

class AnimationController;

// The node holds a Collider; its first child the animated Sprite with the AnimationController and the fade
// TweenAlpha, its second child the death flash (Sprite, TweenAlpha, TweenScale), and a child "Dot" where the
// floating numbers appear.
class MonsterInst : public engine::Component {
 public:
  ENGINE_COMPONENT(MonsterInst)

  // Seconds a hit pauses the idle loop, a dead monster waits before fading, and the fade lasts.
  static constexpr float kHitPause = 0.2f;
  static constexpr float kFadeDelay = 0.2f;
  static constexpr float kFadeTime = 0.5f;

  uint16_t ID = 0;
  NpcData nData;
  int64_t MaxHp = 0;
  int64_t NowHp = 0;
  bool IsAlive = false;
  std::string nName;
  AnimationController* anim = nullptr;
  engine::Sprite* sprite = nullptr;
  engine::Sprite* DieEff = nullptr;
  engine::TweenAlpha* spTa = nullptr;
  engine::Collider* _collider = nullptr;
  engine::Node* trans = nullptr;
  engine::Node* _Dot = nullptr;

  // One-time setup of a pool object: finds its parts, hides itself and wakes its animator.
  void Wake();
  // Puts the monster on the field as that NPC with a new hit-point roll; pending fades of a past life lapse.
  void Init(const NpcData& ndata);
  // Takes the monster off the field into the pool (hidden, pending fades dropped).
  void ReturnToPool();
  // One hero hit with the battle factors and the critical roll; a dead monster is left alone.
  void RanHit();
  // Applies a prepared hit (the hero's or a pet's): sound, records, hit points, death and the boss bar.
  void HitValue(const DmgUnit& dmg);
  // Applies a pet's active-skill hit: hit points and death, with no sound and no record.
  void HitValueSkill(const DmgUnit& dmg);

  // Whether the monster's object is shown.
  bool IsActive() const;
  // The world centre of the hit box.
  engine::Vec3 CenterPos() const;

 private:
  // Subtracts the damage, never below 0, and runs the death at 0.
  void TakeDamage(int64_t damage);
  // Shows this monster on the HUD's hit-point bar, when there is a HUD.
  void ShowHpOnHud() const;
  void PauseIdle(bool showHitFrame);
  void OnDie();
  void PlayDieEff();
  void PayDrops();
  void RecordInBook();
  void FadeOut();
  void ReBorn();
};
