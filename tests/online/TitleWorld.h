// A fresh world for the title tests: the real first scene over small built-in tables, a temporary data folder and a fake or real HTTP back end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/AESTools.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/UI_Common.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FakeHttp.h"
#include "engine/FrameLoop.h"
#include "engine/Http.h"
#include "engine/InputField.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UiDriver.h"
#include "online/CorutineInstance.h"
#include "online/UI_Login.h"
#include "tests/support/TestWorld.h"

namespace title_test {

namespace fs = std::filesystem;

// The twelve table names, in their loading order.
inline const std::vector<std::string> kTables = {"item",  "string",  "dialogue", "forging", "npc", "stage",
                                                 "level", "market",  "mission",  "platform", "map", "effects"};

// A string-table text that reads the same in all five languages.
inline std::string Text(uint32_t id, std::string_view text) {
  const std::string t = "\"" + std::string(text) + "\"";
  return "{\"ID\":" + std::to_string(id) + ",\"Content\":[" + t + "," + t + "," + t + "," + t + "," + t + "]}";
}

// The texts the title shows, each reading as its own id so that a test can tell which one is up.
inline std::string TitleStrings() {
  std::string rows;
  for (uint32_t id : {501u, 502u, 505u, 512u, 521u, 579u, 580u, 582u, 626u, 737u, 742u, 765u, 829u, 840u, 850u,
                      851u, 852u, 853u, 854u, 855u, 896u, 917u, 918u}) {
    rows += (rows.empty() ? "" : ",") + Text(id, "text " + std::to_string(id));
  }
  return "[" + rows + "," + Text(738, "welcome back %v") + "]";
}

// An enciphered table file of a JSON text, as the build packs it.
inline std::vector<uint8_t> TableFile(std::string_view json) {
  auto file = Corvane::AESTools::EncodeByAES(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
  EXPECT_TRUE(file.has_value());
  return file.value_or(std::vector<uint8_t>{});
}

inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class TitleWorld : public ::testing::Test {
 protected:
  static constexpr const char* kTitle = "UI Root/UI_Login";

  void SetUp() override {
    // Requests reach the real back end unless a test scripts a fake (UseFakeHttp).
    engine::Http::SetBackend(nullptr);
    temp.emplace("title-test", "data");
    folder = temp->Path();
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder / "assets" / "json");
    fs::create_directories(folder / "data");
    // The small built-in tables come first; the templates are found in the game's own assets behind them.
    std::vector<std::string> roots = {(folder / "assets").string()};
    for (const std::string& root : engine::Resources::Roots()) roots.push_back(root);
    engine::Resources::SetRoots(roots);
    for (const std::string& name : kTables) BuiltIn(name, "[]");
    BuiltIn("string", TitleStrings());
    BuiltIn("item", R"([{"ID":1001,"Lv":1}])");
    BuiltIn("effects", R"([{"ID":21901,"Kind":219},{"ID":21902,"Kind":219}])");
    OpenStore();
  }

  // The store lives in the data folder, so a second start on the same folder sees the same save.
  void OpenStore() { ASSERT_TRUE(engine::Prefs::Open(engine::DataFolder::FullPath("prefs.sqlite3"))); }

  // Replaces a built-in table file.
  void BuiltIn(const std::string& name, std::string_view json) const {
    WriteFile(folder / "assets" / "json" / (name + ".bytes"), AsText(TableFile(json)));
  }
  // Puts a downloaded table file in the data folder.
  void Downloaded(const std::string& name, std::string_view bytes) const {
    WriteFile(folder / "data" / (name + ".bytes"), bytes);
  }
  static void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  // Serves requests from a scripted fake; unscripted addresses are refused.
  engine::FakeHttp& UseFakeHttp() {
    auto backend = std::make_unique<engine::FakeHttp>();
    http = backend.get();
    engine::Http::SetBackend(std::move(backend));
    return *http;
  }

  // Builds the first scene as the app does and runs its first frame (start-up and the title's wake).
  GameMain& StartGame() {
    game = GameMain::CreateFirstScene(engine::Scene::Root());
    EXPECT_NE(game, nullptr);
    driver.Step();
    return *game;
  }
  // Drops the scene (as an app exit does) so that a second start can follow on the same folder.
  void EndGame() {
    engine::FrameLoop::ResetEngineState();
    game = nullptr;
  }

  UI_Login& Title() const { return *UI_Login::Inst; }
  bool Active(const std::string& path) const {
    engine::Node* node = driver.FindNode(path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  // The message box's text, or "" when it is closed.
  std::string Hint() const {
    return Active("UI Root/UI_Common/CommonHint") ? driver.LabelPlainText("UI Root/UI_Common/CommonHint/Outline/Text")
                                                  : "";
  }
  std::string Toast() const { return driver.LabelPlainText("UI Root/UI_Common/FloatHint/Toast/Text"); }
  engine::InputField& Field(const std::string& below) const {
    return *driver.FindNode(std::string(kTitle) + "/Title/" + below)->GetComponent<engine::InputField>();
  }
  // Runs frames until the predicate holds, at most limit; false when it never did.
  bool RunUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      driver.Step();
    }
    return done();
  }

  // The same against a real server: each frame also gives the loopback server a moment to answer.
  bool RunUntilServed(const std::function<bool()>& done, int limit = 5000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      driver.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  test_support::GameWorld world{5, engine::Clock::Ticks({2026, 3, 10, 12, 0, 0, 0})};
  std::optional<test_support::TempDataFolder> temp;
  fs::path folder;
  engine::UiDriver driver;
  engine::FakeHttp* http = nullptr;
  GameMain* game = nullptr;
};

}  // namespace title_test
