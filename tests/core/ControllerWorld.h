// A fresh game world for the controller and overlay tests: the real first scene over fixture tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/UI_Common.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UiDriver.h"

class ControllerWorld : public ::testing::Test {
 protected:
  static constexpr const char* kOverlay = "UI Root/UI_Common";

  void SetUp() override {
    engine::FrameLoop::ResetEngineState();
    engine::Templates::ClearCache();
    engine::Prefs::OpenMemory();
    engine::Random::Seed(7);
    SetClock(2026, 3, 10, 12, 0);
    auto recording = std::make_unique<engine::RecordingAudio>();
    audio = recording.get();
    engine::Audio::SetCurrent(std::move(recording));
    LoadStrings(R"([{"ID":906,"Content":["Quit?","Quit?","Quit?","Quit?","Quit?"]},
                   {"ID":501,"Content":["Yes","Yes","Yes","Yes","Yes"]},
                   {"ID":502,"Content":["No","No","No","No","No"]},
                   {"ID":730,"Content":["Got","Got","Got","Got","Got"]}])");
  }

  void TearDown() override {
    Pending::KeepJournal(false);
    engine::FrameLoop::ResetEngineState();
    engine::Audio::SetCurrent(nullptr);
    engine::Clock::UseSystem();
    engine::Prefs::Close();
    LoadStrings("[]");
  }

  static void SetClock(int year, int month, int day, int hour, int minute) {
    engine::Clock::SetFixed(engine::Clock::Ticks({year, month, day, hour, minute, 0, 0}));
  }

  static void LoadStrings(std::string_view rows) {
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData, rows);
  }

  // Builds the first scene as the app does; the controller starts on the next frame.
  GameMain& CreateGame() {
    GameMain* created = GameMain::CreateFirstScene(engine::Scene::Root());
    EXPECT_NE(created, nullptr);
    game = created;
    return *created;
  }

  // Runs frames until the main-scene build has created the guild hall (the last screen), at most limit.
  void RunUntilBuilt(int limit = 20) {
    for (int i = 0; i < limit && game->_UI_Guild == nullptr; ++i) driver.Step();
    ASSERT_NE(game->_UI_Guild, nullptr);
  }

  bool Active(const std::string& path) const {
    engine::Node* node = driver.FindNode(path);
    return node != nullptr && node->ActiveInHierarchy();
  }

  engine::UiDriver driver;
  engine::RecordingAudio* audio = nullptr;
  GameMain* game = nullptr;
};
