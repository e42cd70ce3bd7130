// The sprite-frame animator's frame list, loop step, hit and death frames.
#include "adventure/AnimationController.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "adventure/MonsterInst.h"
#include "core/GameMain.h"
#include "engine/Collider.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

// Plays a sprite's idle loop from numbered atlas names and swaps in single hit and death frames.
// Init fills IdleCollection through CollectFrames, and Update then steps Index through it whenever
// timeout passes rate. PlayHit leaves Loop set, while PlayDie clears it, so the idle frames stay
// away until CollectFrames sets it again. Numbers are padded to two digits: atlas "a", state
// "idle" and 3 give "a_idle_03".
std::string FrameName(const std::string& atlasName, const char* state, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", n);
  return atlasName + "_" + state + "_" + number;
}

}  // namespace

void AnimationController::Wake() { _Sprite = GetComponent<engine::Sprite>(); }

void AnimationController::CollectFrames(const std::string& atlasName) {
  AtlasName = atlasName;
  IdleCollection.clear();
  auto atlas = _Sprite != nullptr ? _Sprite->GetAtlas() : nullptr;
  if (atlas != nullptr) {
    // Tries each number up to the atlas's sprite count and skips missing names, so gaps in the
    // numbering do no harm.
    for (int n = 1; n <= atlas->Count(); ++n) {
      std::string name = FrameName(atlasName, "idle", n);
      if (atlas->HasSprite(name)) IdleCollection.push_back(std::move(name));
    }
  }
  if (IdleCollection.empty()) engine::Log::Error("沒有圖集! " + atlasName);
  Loop = true;
  // Far above the usual rate, so the next Update shows frame one at once instead of waiting a full
  // step.
  timeout = 999.0f;
  Index = 0;
}

void AnimationController::Init(const std::string& atlasName) { CollectFrames(atlasName); }

void AnimationController::Init(const std::string& atlasName, MonsterInst& monster) {
  CollectFrames(atlasName);
  // Atlases list names only, so a frame is as large as the sprite the template gives it.
  if (_Sprite == nullptr || monster._collider == nullptr) return;
  engine::Vec2 size = _Sprite->Size();
  int w = static_cast<int>(size.x);
  int h = static_cast<int>(size.y);
  monster._collider->SetBox({0.0f, static_cast<float>(h / 2)}, {static_cast<float>(w), static_cast<float>(h)});
}

void AnimationController::PlayHit() {
  if (_Sprite != nullptr) _Sprite->SetSpriteName(AtlasName + "_hit_01");
}

void AnimationController::PlayDie() {
  Loop = false;
  if (_Sprite != nullptr) _Sprite->SetSpriteName(AtlasName + "_die_01");
}

void AnimationController::Start() {
  if (!AutoPlay) return;
  // Must come before Init, which reads the atlas through _Sprite.
  if (_Sprite == nullptr) Wake();
  Init(AtlasName);
}

void AnimationController::Update() {
  if (!Loop) return;
  timeout += GameMain::CacheDeltaTime;
  if (timeout <= rate || IdleCollection.empty()) return;
  timeout = 0.0f;
  // IdleCollection is public and may have shrunk since the last step; an old Index would read past
  // its end.
  if (Index >= IdleCollection.size()) Index = 0;
  if (_Sprite != nullptr) _Sprite->SetSpriteName(IdleCollection[Index]);
  Index = (Index + 1) % IdleCollection.size();
}

void AnimationController::ReadFields(const nlohmann::json& fields, const std::string& where) {
  engine::Component::ReadFields(fields, where);
  engine::FieldReader reader(fields, where);
  reader.Read("AtlasName", AtlasName);
  reader.Read("AutoPlay", AutoPlay);
  reader.Read("rate", rate);
}
