// A fresh bag world for the bag tests: fixture tables, an in-memory store, a fixed clock, a seeded random source.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "engine/Clock.h"
#include "forge/ItemManager.h"
#include "tests/support/TestWorld.h"

namespace bag_test {

// Item ids of the fixture table tests/fixtures/forge/bag_items.json.
constexpr uint16_t kSword = 1001;     // weapon, level 1
constexpr uint16_t kAxe = 1002;       // weapon, level 4
constexpr uint16_t kHelm = 2001;      // headgear, level 2
constexpr uint16_t kRing = 3001;      // accessory, level 3
constexpr uint16_t kOre = 5001;       // material, stacks of 10
constexpr uint16_t kWood = 5002;      // material, level 2, stacks of 20
constexpr uint16_t kBook = 7001;      // forging book whose result is the sword
constexpr uint16_t kPotion = 9001;    // consumable, stacks of 10

inline std::string Fixture(const std::string& name) { return test_support::ReadFixture("forge/" + name); }

class BagWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::ItemData, Fixture("bag_items.json"));
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::EffectData, Fixture("bag_effects.json"));
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData, Fixture("bag_strings.json"));
    game = std::make_unique<GameMain>();
    game->LoadData();
  }
  void TearDown() override { game.reset(); }

  // Writes the save and starts a new controller from it, as a restart does.
  void SaveAndReload() {
    game->Save();
    game.reset();
    game = std::make_unique<GameMain>();
    game->LoadData();
  }

  // Adds a new stack of an item and returns its uid.
  uint64_t Add(uint16_t id, uint16_t amount = 1) {
    ItemUnit unit = ItemManager::CreateItem(id, amount);
    bag.AddItem(unit);
    return unit.Uid();
  }

  // Puts a new stack straight into the bag, merging with nothing, and returns its uid.
  uint64_t Put(uint16_t id, uint16_t amount = 1) {
    ItemUnit unit = ItemManager::CreateItem(id, amount);
    game->ItemPack.TryAdd(unit.Uid(), unit);
    return unit.Uid();
  }

  ItemUnit& Stack(uint64_t uid) {
    ItemUnit* unit = game->ItemPack.Find(uid);
    if (unit == nullptr) ADD_FAILURE() << "uid " << uid << " is not in the bag";
    return *unit;
  }

  std::vector<uint64_t> Order() const {
    std::vector<uint64_t> uids;
    for (const auto& entry : game->ItemPack) uids.push_back(entry.key);
    return uids;
  }

  std::vector<uint16_t> Amounts() const {
    std::vector<uint16_t> amounts;
    for (const auto& entry : game->ItemPack) amounts.push_back(entry.value.Ability.Amount);
    return amounts;
  }

  test_support::GameWorld world{7, engine::Clock::Ticks({2026, 3, 10, 15, 30, 0, 0})};
  std::unique_ptr<GameMain> game;
  ItemManager bag;
};

}  // namespace bag_test
