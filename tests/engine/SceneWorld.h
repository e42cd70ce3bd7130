// A fresh engine world for the scene, widget, input, tween and template tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/UiCamera.h"
#include "engine/UiDriver.h"
#include "engine/UiHandlers.h"
#include "engine/Atlas.h"

namespace engine::test {

class SceneWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameLoop::ResetEngineState();
    UiHandlers::Clear();
    Templates::ClearCache();
    Atlas::ClearCache();
    Resources::SetRoots({std::string(FORGE_FIXTURES) + "/ui"});
  }
  void TearDown() override {
    FrameLoop::ResetEngineState();
    UiHandlers::Clear();
    Templates::ClearCache();
    Atlas::ClearCache();
    Resources::ResetRoots();
  }

  // A UI root laid out in pixels, as the game's screens use it.
  Node* UiRoot() {
    Node* root = Node::Create("UI Root", &Scene::Root());
    root->SetLocalScale({UiCamera::kUiRootScale, UiCamera::kUiRootScale, 1});
    return root;
  }

  // The virtual-screen point of a pixel position under the UI root (origin at the centre).
  static Vec2 ScreenOf(float x, float y) { return {x + UiCamera::kScreenWidth / 2, y + UiCamera::kScreenHeight / 2}; }

  UiDriver driver;
};

}  // namespace engine::test
