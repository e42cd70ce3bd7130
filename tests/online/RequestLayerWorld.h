// A fresh world for the request layer: an in-memory store, a small string table, the overlay, the request host and a scripted HTTP back end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/UI_Common.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FakeHttp.h"
#include "engine/FrameLoop.h"
#include "engine/Http.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UiCamera.h"
#include "engine/UiDriver.h"
#include "engine/UiHandlers.h"
#include "online/CorutineInstance.h"
#include "tests/support/TestWorld.h"

namespace online_test {

constexpr const char* kServer = "http://127.0.0.1:8082/quillmarch/";
constexpr const char* kHint = "UI Root/UI_Common/CommonHint";
constexpr const char* kHintText = "UI Root/UI_Common/CommonHint/Outline/Text";
constexpr const char* kToast = "UI Root/UI_Common/FloatHint";
constexpr const char* kToastText = "UI Root/UI_Common/FloatHint/Toast/Text";
constexpr const char* kFlower = "UI Root/UI_Common/LoadingFlower";

// The message strings the request layer shows, the same in all five languages.
constexpr const char* kStrings = R"([
  {"ID": 626, "Content": ["times failed", "times failed", "times failed", "times failed", "times failed"]},
  {"ID": 742, "Content": ["no such save", "no such save", "no such save", "no such save", "no such save"]},
  {"ID": 765, "Content": ["wrong id or password", "wrong id or password", "wrong id or password", "wrong id or password", "wrong id or password"]},
  {"ID": 840, "Content": ["too many tries", "too many tries", "too many tries", "too many tries", "too many tries"]}
])";

class RequestLayerWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &world.Http();
    DataTableManager::Instance().LoadIntoTable(EnumDataTables::StringData, kStrings);
    game = std::make_unique<GameMain>();
    game->LoadData();
    game->saveData.UID = 42;
    game->saveData.PlayerName = "Ann";
    game->saveData.Pwd = "pw1234";
    game->saveData.LanguageSet = 2;
    GameMain::RegisterTypes();
    engine::Node* root = engine::Node::Create("UI Root", &engine::Scene::Root());
    root->SetLocalScale({engine::UiCamera::kUiRootScale, engine::UiCamera::kUiRootScale, 1});
    game->_UIRoot = root;
    engine::Node* common = engine::Templates::Load("UIPrefab/UI_Common", root);
    ASSERT_NE(common, nullptr);
    common->GetComponent<UI_Common>()->Wake();
    server = engine::Node::Create("CorutineInstance", &engine::Scene::Root())->AddComponent<CorutineInstance>();
    ASSERT_EQ(CorutineInstance::Inst, server);
  }
  // The screens and the request host go before the controller they read.
  void TearDown() override {
    engine::FrameLoop::ResetEngineState();
    game.reset();
  }

  // The last request the fake saw.
  const engine::FakeHttpCall& LastCall() const { return fake->Calls().back(); }
  // The text of the message box, or "" when it is closed.
  std::string Hint() {
    engine::Node* hint = driver.FindNode(kHint);
    return hint != nullptr && hint->ActiveInHierarchy() ? driver.LabelText(kHintText) : "";
  }
  // The text of the toast, or "" when none is up.
  std::string Toast() {
    engine::Node* toast = driver.FindNode(kToast);
    return toast != nullptr && toast->ActiveInHierarchy() ? driver.LabelText(kToastText) : "";
  }
  bool Busy() {
    engine::Node* flower = driver.FindNode(kFlower);
    return flower != nullptr && flower->ActiveInHierarchy();
  }

  test_support::GameWorld world{7, engine::Clock::Ticks({2026, 3, 10, 15, 30, 0, 0})};
  engine::UiDriver driver;
  engine::FakeHttp* fake = nullptr;
  std::unique_ptr<GameMain> game;
  CorutineInstance* server = nullptr;
};

}  // namespace online_test
