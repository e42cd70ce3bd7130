// A fresh game world for the controller and overlay tests: the real first scene over fixture tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/AESTools.h"
#include "core/DataTableManager.h"
#include "core/EnumClassValue.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/UI_Common.h"
#include "engine/Clock.h"
#include "engine/FakeHttp.h"
#include "engine/RecordingAudio.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UiDriver.h"
#include "online/CorutineInstance.h"
#include "online/UI_Login.h"
#include "tests/support/TestWorld.h"

class ControllerWorld : public ::testing::Test {
 protected:
  static constexpr const char* kOverlay = "UI Root/UI_Common";
  // The texts these tests read; the title loads them as its built-in string table, every other table empty.
  static constexpr const char* kStrings = R"([{"ID":906,"Content":["Quit?","Quit?","Quit?","Quit?","Quit?"]},
                   {"ID":501,"Content":["Yes","Yes","Yes","Yes","Yes"]},
                   {"ID":502,"Content":["No","No","No","No","No"]},
                   {"ID":730,"Content":["Got","Got","Got","Got","Got"]}])";
  // An update record that asks for no update and no download.
  static constexpr const char* kUpdateRecordUrl = "http://127.0.0.1:8082/quillmarch/update_info.xml";
  static constexpr const char* kUpdateRecord =
      "<UpdateInfo><Android_Build_Version>0</Android_Build_Version><UseServerData>false</UseServerData></UpdateInfo>";

  void SetUp() override {
    audio = &world.Audio();
    // The title presses start on the frame after its wake and names the new player through user creation.
    UI_Login::SetStartName("Ann");
    http = &world.Http();
    http->ReplyPrefix(kUpdateRecordUrl, 200, kUpdateRecord);
    temp.emplace("controller-test", "data");
    folder = temp->Path();
    ASSERT_FALSE(folder.empty());
    // The fixture tables lie in front of the game's own resources, where the title's loader finds them first.
    std::vector<std::string> roots = {(folder / "assets").string()};
    for (const std::string& root : engine::Resources::Roots()) roots.push_back(root);
    engine::Resources::SetRoots(roots);
    for (int kind = 1; kind < kEnumDataTablesCount; ++kind) {
      const std::string name = EnumClassValue::GetFileName(static_cast<EnumDataTables>(kind));
      if (!name.empty()) BuiltInTable(name, static_cast<EnumDataTables>(kind) == EnumDataTables::StringData ? kStrings : "[]");
    }
    LoadStrings(kStrings);
  }

  static void SetClock(int year, int month, int day, int hour, int minute) {
    engine::Clock::SetFixed(engine::Clock::Ticks({year, month, day, hour, minute, 0, 0}));
  }

  static void LoadStrings(std::string_view rows) {
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData, rows);
  }

  // Writes a table as an enciphered built-in resource.
  void BuiltInTable(const std::string& name, std::string_view json) const {
    auto file = Corvane::AESTools::EncodeByAES(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
    ASSERT_TRUE(file.has_value());
    const std::filesystem::path path = folder / "assets" / "json" / (name + ".bytes");
    std::filesystem::create_directories(path.parent_path());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file->data(), 1, file->size(), out);
    std::fclose(out);
  }

  // Builds the first scene as the app does; the controller starts on the next frame.
  GameMain& CreateGame() {
    GameMain* created = GameMain::CreateFirstScene(engine::Scene::Root());
    EXPECT_NE(created, nullptr);
    controller = created;
    return *created;
  }

  // Runs frames until the main-scene build has created the guild hall (the last screen), at most limit.
  void RunUntilBuilt(int limit = 20) {
    for (int i = 0; i < limit && controller->_UI_Guild == nullptr; ++i) driver.Step();
    ASSERT_NE(controller->_UI_Guild, nullptr);
  }

  bool Active(const std::string& path) const {
    engine::Node* node = driver.FindNode(path);
    return node != nullptr && node->ActiveInHierarchy();
  }

  test_support::GameWorld world{7, engine::Clock::Ticks({2026, 3, 10, 12, 0, 0, 0})};
  std::optional<test_support::TempDataFolder> temp;
  std::filesystem::path folder;
  engine::UiDriver driver;
  engine::RecordingAudio* audio = nullptr;
  engine::FakeHttp* http = nullptr;
  GameMain* controller = nullptr;
};
