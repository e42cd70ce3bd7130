// The demo screen's wiring: handlers by name for the template, events of the slider and the input.
#include "app/DemoScreen.h"

#include "engine/Audio.h"
#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Slider.h"
#include "engine/Templates.h"
#include "engine/TweenScale.h"
#include "engine/UiCamera.h"

#include <cmath>

// Shows a template of widgets and gives them behaviour. Show registers the component before it
// loads the template, so that the template can find the class and its OnClick handler by name.
// Awake then looks up widgets by path and subscribes to their events, and every text change ends
// in SetLabel.
DemoScreen* DemoScreen::Inst = nullptr;

namespace {

// Gives null both for a missing node and for a node without a T, so callers need one check.
template <class T>
T* ComponentAt(const engine::Component& owner, const char* path) {
  engine::Node* node = owner.Find(path);
  return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

void DemoScreen::Register() {
  engine::Templates::RegisterComponent<DemoScreen>("DemoScreen", {{"OnClick", &DemoScreen::OnClick}});
}

engine::Node* DemoScreen::Show(engine::Node& sceneRoot) {
  Register();
  engine::Node* uiRoot = engine::Node::Create("UI Root", &sceneRoot);
  float scale = engine::UiCamera::kUiRootScale;
  uiRoot->SetLocalScale({scale, scale, scale});
  return engine::LoadTemplate(kTemplate, uiRoot);
}

void DemoScreen::Awake() {
  Inst = this;
  if (auto* slider = ComponentAt<engine::Slider>(*this, "Volume")) {
    slider->onChange.Add([this](float value) {
      engine::Audio::Current().SetSoundVolume(value);
      // Rounds instead of truncating: 0.256 shows as 26%, where the cast alone would give 25%.
      SetLabel("Volume/Value", std::to_string(static_cast<int>(std::lround(value * 100))) + "%");
    });
  }
  if (auto* input = ComponentAt<engine::InputField>(*this, "Name")) {
    input->onSubmit.Add([this](const std::string& name) { SetLabel("Greeting", "[FFFF00]Hello, " + name + "![-]"); });
  }
  // The badge pulses: each finish turns the tween around.
  if (auto* pulse = ComponentAt<engine::TweenScale>(*this, "Badge")) {
    pulse->AddOnFinished([pulse] { pulse->Play(!pulse->Forward()); });
    pulse->PlayForward();
  }
}

void DemoScreen::OnDestroy() {
  // Clears the pointer only while it still names this instance, so a later screen that took it
  // over in Awake stays reachable.
  if (Inst == this) Inst = nullptr;
}

void DemoScreen::OnClick(engine::Node*) {
  ++clicks_;
  engine::Audio::Current().PlaySound("s_101");
  SetLabel("Counter", "Clicks: [00FF00]" + std::to_string(clicks_) + "[-]");
}

void DemoScreen::SetLabel(const char* path, const std::string& text) {
  auto* label = ComponentAt<engine::Label>(*this, path);
  if (!label) {
    engine::Log::Error(std::string("demo: no label at ") + path);
    return;
  }
  label->SetText(text);
}
