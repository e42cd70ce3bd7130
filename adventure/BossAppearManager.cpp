// The boss challenge's timer, banner, failure, retry and boss-button visibility.
#include "adventure/BossAppearManager.h"

#include <cstdio>

#include "adventure/BattleStage.h"
#include "adventure/UI_Adventure.h"
#include "core/CommonFunction.h"
#include "core/GameMain.h"
#include "core/UI_Common.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Slider.h"
#include "engine/Tween.h"
#include "presentation/FunctionPanel.h"

namespace {

// Runs the timed boss challenge and decides whether the boss button shows. ShowBossAppearText
// fills timer and sets StartChallenge, and Update counts down only while that flag is set. A
// challenge ends through SetClear, which just stops it, or through DisableBoss, which also brings
// the button back and asks UI_Adventure for a new wave. Button changes go through SetBossButton.
constexpr const char* kFailToast = "Challenge Faild!";

void ReplayAll(engine::Node* node) {
  if (node == nullptr) return;
  for (const auto& component : node->Components()) {
    if (auto* tween = dynamic_cast<engine::Tween*>(component.get())) CommonFunction::CommonPlayTweener(tween);
  }
}

}  // namespace

void BossAppearManager::Awake() {
  _bossAppear = Find("Banner");
  engine::Node* bar = Find("Slider");
  _slider = bar != nullptr ? bar->GetComponent<engine::Slider>() : nullptr;
  engine::Node* value = Find("Slider/Value");
  _value = value != nullptr ? value->GetComponent<engine::Label>() : nullptr;
  if (_bossAppear == nullptr || _slider == nullptr || _value == nullptr) {
    engine::Log::Error("BossAppearManager: Banner, Slider or Slider/Value missing under " + GetNode()->Path());
  }
  if (bar != nullptr) bar->SetActive(false);
}

void BossAppearManager::ShowBossAppearText() {
  if (_bossAppear != nullptr) {
    _bossAppear->SetActive(true);
    // Only the first tween on the banner itself is replayed, while ReplayAll below restarts each
    // tween on "TextEff".
    for (const auto& component : _bossAppear->Components()) {
      if (auto* tween = dynamic_cast<engine::Tween*>(component.get())) {
        CommonFunction::CommonPlayTweener(tween);
        break;
      }
    }
    ReplayAll(_bossAppear->Find("TextEff"));
  }
  timer = kChallengeSeconds;
  if (_slider != nullptr) {
    _slider->GetNode()->SetActive(true);
    _slider->SetValue(1.0f);
  }
  StartChallenge = true;
  SetBossButton(false);
}

void BossAppearManager::Update() {
  if (!StartChallenge) return;
  timer -= GameMain::CacheDeltaTime;
  // The bar takes a fraction: 7.5 seconds left of 30 sets it to 0.25.
  if (_slider != nullptr) _slider->SetValue(timer / kChallengeSeconds);
  if (_value != nullptr) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(timer));
    _value->SetText(text);
  }
  if (timer <= 0.0f) {
    // Clears StartChallenge, so the failure runs once per challenge and not again on the next
    // frame.
    DisableBoss();
    if (UI_Adventure::Inst != nullptr) UI_Adventure::Inst->CheckFailTips();
  }
}

void BossAppearManager::DisableBoss() {
  // Cleared before the new wave is made, because MonsterInst::OnDie reads this flag to decide
  // whether an MVP's death clears the boss.
  StartChallenge = false;
  if (_slider != nullptr) _slider->GetNode()->SetActive(false);
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowFloatHint(kFailToast);
  SetBossButton(true);
  if (UI_Adventure::Inst != nullptr) UI_Adventure::Inst->CreateMonster();
}

void BossAppearManager::SetClear() {
  StartChallenge = false;
  if (_slider != nullptr) _slider->GetNode()->SetActive(false);
}

void BossAppearManager::OnChallenge() {
  // The countdown is not started here; that is left to ShowBossAppearText.
  if (UI_Adventure::Inst != nullptr) UI_Adventure::Inst->LoadBoss(GameMain::battleSave().BossID);
}

void BossAppearManager::CheckChallenge() {
  BattleSave& bs = GameMain::battleSave();
  // A pending boss alone is not enough: in a special stage the button stays hidden.
  SetBossButton(bs.IsBossAppeared && BattleStage::IsInfinityTower(bs));
}

void BossAppearManager::DisableObject(engine::Node* obj) {
  if (obj != nullptr) obj->SetActive(false);
}

void BossAppearManager::SetBossButton(bool shown) {
  // Stored even when there is no panel, so the wanted state can still be read later.
  BossButtonShown = shown;
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->ShowBossButton(shown);
}
