// The loading screen's character row and its random monster.
#include "presentation/LoadingPanel.h"

#include <string>
#include <vector>

#include "adventure/AnimationController.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "engine/Grid.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Pictures.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/Texture.h"
#include "online/AssetManager.h"

// A missing child leaves its pointer null, and Start or RanMonster then returns without doing
// anything.
void LoadingPanel::Awake() {
  if (engine::Node* grid = Find("Grid")) _grid = grid->GetComponent<engine::Grid>();
  if (engine::Node* monster = Find("Monster")) _anim = monster->GetComponent<AnimationController>();
}

// Runs once, so if GameMain::Inst is not set by then the row stays empty.
void LoadingPanel::Start() {
  if (_grid == nullptr || GameMain::Inst == nullptr) return;
  for (uint8_t id : GameMain::Inst->CharacterList) {
    // The uint8_t id is promoted to int by std::to_string, so id 7 gives "Character/ch_7" and not
    // a raw character.
    const std::string path = kCharacterPrefix + std::to_string(id);
    // A character without a figure is left out of the row instead of showing an empty frame.
    if (engine::Pictures::ForTexture(path) == nullptr) {
      engine::Log::Warning("loading row: no figure " + path + ", left out");
      continue;
    }
    engine::Node* figure = engine::Node::Create("ch_" + std::to_string(id), _grid->GetNode());
    figure->SetLocalScale({1, 1, 1});
    auto* picture = figure->AddComponent<engine::Texture>();
    picture->SetTextureName(path);
    picture->SetSize({_grid->CellWidth(), _grid->CellHeight()});
  }
  // Laid out once after the loop, when all figures are children of the grid.
  _grid->Reposition();
}

// The empty check must come before the draw, because an empty list has no valid index.
void LoadingPanel::RanMonster() {
  const std::vector<NpcData> monsters = DataTableManager::GetAllNpc(0);
  if (monsters.empty() || _anim == nullptr || AssetManager::Inst == nullptr) return;
  const NpcData& monster = monsters[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(monsters.size())))];
  // The sprite may not be set yet, so Wake gets a chance to set it; the next line tests again in
  // case it is still null.
  if (_anim->_Sprite == nullptr) _anim->Wake();
  if (_anim->_Sprite != nullptr) _anim->_Sprite->SetAtlas(AssetManager::Inst->LoadNPCAtlas(monster.AtlasGroup));
  _anim->Init(monster.UseAtlas);
}

void LoadingPanel::Register() { engine::Templates::RegisterComponent<LoadingPanel>("LoadingPanel"); }
