// The "reward video" panel: built in code over everything, counting down in game time, with a close button.
#include "engine/PanelAds.h"

#include <cmath>
#include <utility>

#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/UiCamera.h"

namespace engine {

// Sits on the panel's top node; it ends the ad once, whichever comes first: the countdown, the close button or
// the panel's destruction.
class RewardVideoPanel : public Component {
 public:
  ENGINE_COMPONENT(RewardVideoPanel)

  RewardVideoPanel(AdReward reward, std::function<void(std::optional<AdReward>)> done)
      : reward_(std::move(reward)), done_(std::move(done)) {}

  // Ends the ad with or without its reward and removes the panel.
  void Finish(bool earned) {
    auto done = std::exchange(done_, {});
    GetNode()->Destroy();
    if (done) done(earned ? std::optional<AdReward>(reward_) : std::nullopt);
  }
  // Removes the panel without telling anyone (the ad was stopped).
  void Cancel() {
    done_ = {};
    GetNode()->Destroy();
  }

  void Awake() override {
    Node* countdown = Find("Countdown");
    countdown_ = countdown ? countdown->GetComponent<Label>() : nullptr;
    ShowCountdown();
  }

  void Update() override {
    if (!done_) return;
    // Nodes made later at the top would draw over the panel and take its taps.
    Node* node = GetNode();
    if (node->SiblingIndex() != node->Parent()->ChildCount() - 1) node->SetSiblingIndex(node->Parent()->ChildCount() - 1);
    left_ -= Time::DeltaTime();
    if (left_ <= 0) {
      Finish(true);
      return;
    }
    ShowCountdown();
  }

  void OnDestroy() override {
    if (auto done = std::exchange(done_, {})) done(std::nullopt);
  }

 private:
  void ShowCountdown() {
    if (countdown_) countdown_->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left_))) + " s");
  }

  AdReward reward_;
  std::function<void(std::optional<AdReward>)> done_;
  float left_ = PanelAds::kSeconds;
  Label* countdown_ = nullptr;
};

namespace {

Node* AddLabel(Node* parent, const char* name, Vec3 position, int fontSize, std::string text) {
  Node* node = Node::Create(name, parent);
  node->SetLocalPosition(position);
  auto* label = node->AddComponent<Label>();
  label->SetFontSize(fontSize);
  label->SetMarkup(false);
  label->SetText(std::move(text));
  return node;
}

Node* AddBox(Node* parent, const char* name, Vec3 position, Vec2 size, Color color) {
  Node* node = Node::Create(name, parent);
  node->SetLocalPosition(position);
  auto* box = node->AddComponent<Sprite>();
  box->SetSize(size);
  box->SetColor(color);
  node->AddComponent<Collider>();
  return node;
}

}  // namespace

PanelAds::PanelAds(AdReward reward) : reward_(std::move(reward)) {}

PanelAds::~PanelAds() { Stop(); }

void PanelAds::Load(const std::string&, std::function<void(std::optional<std::string> error)> done) {
  done(std::nullopt);
}

void PanelAds::Play(std::function<void(std::optional<AdReward> earned)> done) {
  Stop();
  // Detached while it is built, so that the panel wakes whole when it joins the tree.
  std::unique_ptr<Node> top = Node::CreateDetached(kPanelName);
  const float scale = UiCamera::kUiRootScale;
  top->SetLocalScale({scale, scale, scale});
  AddBox(top.get(), "Backdrop", {}, {UiCamera::kScreenWidth, UiCamera::kScreenHeight}, {0.05f, 0.05f, 0.08f, 0.92f});
  AddLabel(top.get(), "Title", {0, 220, 0}, 64, "Reward video");
  AddLabel(top.get(), "Countdown", {0, 40, 0}, 44, "");
  AddLabel(top.get(), "Hint", {0, -60, 0}, 30, "Watch to the end to earn the reward; closing now earns nothing.");
  Node* close = AddBox(top.get(), "Close", {0, -260, 0}, {260, 96}, {0.35f, 0.35f, 0.42f, 1});
  AddLabel(close, "Label", {}, 40, "Close");
  auto* panel = top->AddComponent<RewardVideoPanel>(reward_, std::move(done));
  close->AddComponent<Button>()->onClick.Add([panel](Node*) { panel->Finish(false); });
  Node* node = Scene::Root().AddChild(std::move(top));
  Scene::KeepAcrossScenes(node);
  panel_ = panel;
  panelLife_ = panel->Host();
}

void PanelAds::Stop() {
  if (!panelLife_.expired()) panel_->Cancel();
  panel_ = nullptr;
  panelLife_.reset();
}

}  // namespace engine
