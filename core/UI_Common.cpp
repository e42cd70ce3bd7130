// The shared overlay: confirm window, message box, toasts, loading screens, get-item pop-up, masks and panels.
#include "core/UI_Common.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "adventure/PetManager.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "engine/DataFolder.h"
#include "engine/Grid.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Panel.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/TweenAlpha.h"
#include "engine/TweenPosition.h"
#include "engine/Typewriter.h"
#include "forge/BatchBoxPanel.h"
#include "forge/FBookManager.h"
#include "forge/IllustrationManager.h"
#include "forge/ItemManager.h"
#include "online/PostLogManager.h"
#include "presentation/DialogueProcess.h"
#include "presentation/FunctionPanel.h"
#include "presentation/SettingManager.h"
#include "presentation/SoundManager.h"
#include "progression/CommonAbility.h"
#include "progression/OnlineShopManager.h"
#include "progression/StatusManager.h"

// Drives the overlay's pop-ups by path lookup, label changes and tween restarts. Wake publishes
// the instance in Inst, resolves the nodes used later and wakes the managers, so it has to run
// before anything is shown. Methods that take a callback store it in a slot; a button handler or a
// tween's finish callback later empties the slot and runs it. A slot holds one callback, so
// showing the same pop-up again replaces a waiting callback without running it.
UI_Common* UI_Common::Inst = nullptr;

namespace {

// String-table texts of the overlay.
constexpr uint32_t kYesText = 501;
constexpr uint32_t kNoText = 502;
constexpr uint32_t kGetItemTitleText = 730;
// The language whose loading screen has its own picture.
constexpr int32_t kLoadingSpLanguage = 3;
// The get-item pop-up: rows fade in one after another; the frame grows with the rows.
constexpr float kGetItemRowDelay = 0.1f;
constexpr float kGetItemFrameWidth = 1200.0f;
constexpr float kGetItemRowHeight = 200.0f;
constexpr float kGetItemFrameMargin = 230.0f;
// The white flash holds fully white this long before it fades.
constexpr float kWhiteMaskHold = 0.6f;
// The quest card holds one second per 50 pixels of typed text, plus two.
constexpr int kQuestLogPixelsPerSecond = 50;
constexpr float kQuestLogMinHold = 2.0f;

// One capture function shared by all instances, created on first use. The reference lets
// SetScreenCapture assign to it and CommonHintScreenShot call it.
UI_Common::ScreenCapture& Capture() {
  static UI_Common::ScreenCapture capture;
  return capture;
}

// Takes a pending callback out of its slot and runs it, so that it runs once even if it opens its pop-up again.
void RunOnce(UI_Common::SimpleDel& slot) {
  UI_Common::SimpleDel callback = std::move(slot);
  // A moved-from callback is not guaranteed to be empty, so the slot is cleared explicitly. This
  // happens before the call, or it would erase a new callback that the running one stores here.
  slot = nullptr;
  if (callback) callback();
}

}  // namespace

UI_Common::~UI_Common() {
  // Only the published instance clears Inst; if another overlay has woken since, its pointer
  // stays.
  if (Inst == this) Inst = nullptr;
}

// Paths are relative to the overlay's root node. Before Wake sets trans, every lookup fails and is
// logged as a missing child.
engine::Node* UI_Common::Child(std::string_view path) const {
  engine::Node* node = trans != nullptr ? trans->Find(path) : nullptr;
  if (node == nullptr) engine::Log::Error("UI_Common: missing child " + std::string(path));
  return node;
}

template <class T>
T* UI_Common::ComponentAt(std::string_view path) const {
  engine::Node* node = Child(path);
  T* component = node != nullptr ? node->GetComponent<T>() : nullptr;
  // Child has already logged a missing node, so only a node without the component is reported
  // here, which keeps it to one error per failed lookup.
  if (node != nullptr && component == nullptr) {
    engine::Log::Error("UI_Common: " + std::string(path) + " lacks the component the overlay uses there");
  }
  return component;
}

void UI_Common::SetLabel(std::string_view path, const std::string& text) {
  if (auto* label = ComponentAt<engine::Label>(path)) label->SetText(text);
}

// Restarts the tweens on this node only and does not descend, which is why callers replay children
// separately. Null is accepted so that a failed lookup can be passed in directly.
void UI_Common::ReplayTweens(engine::Node* node) {
  if (node == nullptr) return;
  for (const auto& component : node->Components()) {
    if (auto* tween = dynamic_cast<engine::Tween*>(component.get())) {
      tween->ResetToBeginning();
      tween->PlayForward();
    }
  }
}

void UI_Common::Wake() {
  // Set ahead of the inited check, so waking an already initialised overlay still makes it the
  // current one.
  Inst = this;
  if (inited) {
    engine::Log::Info("[UI_common already inited!]");
    return;
  }
  inited = true;
  // Must come before the first Child call, since every path is resolved from trans.
  trans = GetNode();
  _loading = Child("Loading");
  _conFirm = Child("ConfirmPanel");
  _commonHint = Child("CommonHint");
  for (engine::Node* popUp : {_loading, _conFirm, _commonHint}) {
    if (popUp != nullptr) popUp->SetActive(false);
  }
  WakeManagers();
  // The row placed in the template becomes the first entry of the row pool; ShowGetItemHint clones
  // it when it needs more. The pointer is kept because rows change parent later, so this path no
  // longer finds it.
  if (engine::Node* row = Child("ItemHint/Item")) _gihItems.assign(1, row);
  _PostLog = Child("PostLog");
  _PostLogText = ComponentAt<engine::Label>("PostLog/Scroll View/Text");
  _PostScrollView = ComponentAt<engine::ScrollView>("PostLog/Scroll View");
  if (_PostLog != nullptr) _PostLog->SetActive(false);
}

// The managers whose panels live in the overlay, woken in an order that later ones rely on
// (the pet window borrows the bag window, so the bag wakes first).
void UI_Common::WakeManagers() {
  if (auto* items = ComponentAt<ItemManager>("ItemManager")) items->Wake();
  // The pet manager sits on the same node as the item manager, hence the repeated path.
  if (auto* pets = ComponentAt<PetManager>("ItemManager")) pets->PWake();
  if (auto* status = ComponentAt<StatusManager>("StatusPanel")) status->Wake();
  if (auto* book = ComponentAt<FBookManager>("FBookPanel")) book->Wake();
  if (auto* illustrations = ComponentAt<IllustrationManager>("Illustrations")) illustrations->Wake();
  if (auto* dialogue = ComponentAt<DialogueProcess>("DialogPanel")) dialogue->Wake();
  if (auto* ability = ComponentAt<CommonAbility>("AbilityPanel")) ability->Wake();
  if (auto* settings = ComponentAt<SettingManager>("SettingPanel")) settings->Wake();
  if (auto* shop = ComponentAt<OnlineShopManager>("OnlineShopManager")) shop->Wake();
  if (auto* boxes = ComponentAt<BatchBoxPanel>("BatchBoxPanel")) boxes->Wake();
  if (auto* posts = ComponentAt<PostLogManager>("PostLog")) posts->Wake();
}

// If the panel is missing, neither callback is stored or run.
void UI_Common::ShowConfirmWindow(const std::string& text, SimpleDel onY, SimpleDel onN) {
  if (_conFirm == nullptr) return;
  _conFirm->SetActive(true);
  SetLabel("ConfirmPanel/Text", text);
  SetLabel("ConfirmPanel/ButtonY/Label", DataTableManager::GetTableString(kYesText));
  SetLabel("ConfirmPanel/ButtonN/Label", DataTableManager::GetTableString(kNoText));
  onConfirmYes = std::move(onY);
  onConfirmNo = std::move(onN);
}

// Hides the window only. Both callbacks stay in their slots until an answer or the next
// ShowConfirmWindow.
void UI_Common::CloseConfirmWindow() {
  if (_conFirm != nullptr) _conFirm->SetActive(false);
}

void UI_Common::ConfirmWindowYes() {
  // The window closes before the callback runs, so a window that the callback opens stays open.
  SimpleDel yes = std::move(onConfirmYes);
  // Emptied before the callback runs, so a Yes callback set by a window it opens is not wiped.
  onConfirmYes = nullptr;
  CloseConfirmWindow();
  if (yes) yes();
}

void UI_Common::ConfirmWindowNo() {
  CloseConfirmWindow();
  // The unused Yes callback is dropped before the No callback runs; the other way round, this
  // would wipe the Yes callback of a window that the No callback opens.
  onConfirmYes = nullptr;
  RunOnce(onConfirmNo);
}

void UI_Common::ShowCommonHint(const std::string& text, SimpleDel del) {
  if (_commonHint == nullptr) return;
  _commonHint->SetActive(true);
  SetLabel("CommonHint/Outline/Text", text);
  ReplayTweens(Child("CommonHint/Outline"));
  if (engine::Node* shot = Child("CommonHint/Event1")) shot->SetActive(false);
  // Each message box starts without its close button, so HideCommonHint can dismiss it. A caller
  // that wants the button turns it on after this call.
  ActiveCommonHintCloseBt(false);
  onHintClose = std::move(del);
}

void UI_Common::HideCommonHint() {
  engine::Node* close = Child("CommonHint/Outline/Close");
  // While the close button is showing, this handler does nothing, and only CommonHintCloseBt
  // dismisses the box.
  if (close != nullptr && close->ActiveSelf()) return;
  if (_commonHint != nullptr) _commonHint->SetActive(false);
  RunOnce(onHintClose);
}

void UI_Common::CommonHintCloseBt() {
  // The button has to be off first, or HideCommonHint would return without closing the box.
  ActiveCommonHintCloseBt(false);
  HideCommonHint();
}

void UI_Common::ActiveCommonHintCloseBt(bool value) {
  if (engine::Node* close = Child("CommonHint/Outline/Close")) close->SetActive(value);
}

void UI_Common::ShowCommonHintScreenShot() {
  if (engine::Node* shot = Child("CommonHint/Event1")) shot->SetActive(true);
}

void UI_Common::SetScreenCapture(ScreenCapture capture) { Capture() = std::move(capture); }

void UI_Common::CommonHintScreenShot() {
  std::optional<std::vector<uint8_t>> picture;
  // The first pair of parentheses fetches the stored function, the second calls it. With no
  // function set, picture stays empty and the failure message is shown.
  if (Capture()) picture = Capture()();
  // The checks stop at the first failure: no folder is created for an empty picture, and nothing
  // is written if creating the folder fails.
  bool written = picture.has_value() && !picture->empty() && engine::DataFolder::CreateDirectory("Screenshots") &&
                 engine::DataFolder::Write(kInheritShotPath, *picture);
  if (!written) {
    engine::Log::Error("the inheritance screenshot could not be saved");
    ShowFloatHint("[FF0000]Screenshot failed[-]");
    return;
  }
  ShowFloatHint("Save as [00FF00]" + engine::DataFolder::FullPath(kInheritShotPath) + "[-]");
}

void UI_Common::ShowFloatHint(const std::string& content) {
  engine::Node* hint = Child("FloatHint");
  if (hint == nullptr || hint->ChildCount() == 0) return;
  hint->SetActive(true);
  engine::Node* toast = hint->Child(0);
  ReplayTweens(toast);
  for (const char* name : {"Text", "TextEff"}) {
    engine::Node* node = toast->Find(name);
    auto* label = node != nullptr ? node->GetComponent<engine::Label>() : nullptr;
    if (label == nullptr) {
      engine::Log::Error(std::string("UI_Common: the toast lacks its label ") + name);
      // A missing label is logged and skipped, so the other one still gets its text.
      continue;
    }
    label->SetText(content);
  }
  // TextEff is a child of the toast, so the replay above did not reach its tweens.
  ReplayTweens(toast->Find("TextEff"));
}

void UI_Common::ShowMiniMsg(const std::string& content, engine::Vec3 pos) {
  engine::Node* message = Child("MiniMsg");
  if (message == nullptr || message->ChildCount() == 0) return;
  message->SetActive(true);
  ReplayTweens(message);
  SetLabel("MiniMsg/Pivot/Text", content);
  engine::Node* pivot = message->Child(0);
  ReplayTweens(pivot);
  // The position goes to the pivot, the first child, in world space; the MiniMsg node itself is
  // not moved.
  pivot->SetWorldPosition(pos);
}

void UI_Common::ShowLoadingFlower(bool value) {
  if (engine::Node* flower = Child("LoadingFlower")) flower->SetActive(value);
}

// The text argument is unnamed and ignored. Passing false hides the screen at once, without a
// fade.
void UI_Common::ShowLoading(bool value, const std::string&) {
  if (_loading == nullptr) return;
  _loading->SetActive(value);
  if (!value) return;
  if (auto* fade = _loading->GetComponent<engine::TweenAlpha>()) {
    // A fade started by FadeOutLoading may still be running, and its finish callback would hide
    // the screen just shown. The callback is removed and the tween rewound and stopped.
    fade->ClearOnFinished();
    fade->ResetToBeginning();
    fade->Stop();
  }
  // An earlier fade may have left the panel transparent, so full opacity is restored.
  if (auto* panel = _loading->GetComponent<engine::Panel>()) panel->SetAlpha(1.0f);
  // Without a GameMain the language counts as 0, which selects the ordinary picture.
  int32_t language = GameMain::Inst != nullptr ? GameMain::Inst->saveData.LanguageSet : 0;
  if (auto* picture = ComponentAt<engine::Sprite>("Loading/Loading")) {
    picture->SetSpriteName(language == kLoadingSpLanguage ? "loading_sp" : "loading");
  }
}

void UI_Common::HideLoading() {
  if (_loading != nullptr) _loading->SetActive(false);
}

void UI_Common::FadeOutLoading() {
  auto* fade = _loading != nullptr ? _loading->GetComponent<engine::TweenAlpha>() : nullptr;
  // With no fade tween the screen is hidden immediately, so it cannot stay up.
  if (fade == nullptr) {
    HideLoading();
    return;
  }
  // Clearing first keeps a repeated call from stacking several hide callbacks.
  fade->ClearOnFinished();
  fade->ResetToBeginning();
  fade->PlayForward();
  fade->AddOnFinishedOnce([this] { HideLoading(); });
}

void UI_Common::ShowGetItemHint(const std::vector<ItemUnit>& ius) {
  engine::Node* hint = Child("ItemHint");
  engine::Node* grid = Child("ItemHint/Grid");
  // An empty pool means Wake did not find the template row, so there is nothing to clone.
  if (hint == nullptr || grid == nullptr || _gihItems.empty()) return;
  hint->SetActive(true);
  while (_gihItems.size() < ius.size()) _gihItems.push_back(_gihItems.front()->Clone(hint));
  // All pooled rows go back under the hint and are hidden before any is used. After a list of
  // five, a list of two leaves three hidden rows outside the grid, where they take no place in its
  // layout.
  for (engine::Node* row : _gihItems) {
    row->SetParent(hint);
    row->SetActive(false);
  }
  for (size_t i = 0; i < ius.size(); ++i) {
    engine::Node* row = _gihItems[i];
    row->SetParent(grid);
    row->SetActive(true);
    if (auto* picture = row->GetComponent<engine::Sprite>()) picture->SetSpriteName(ius[i].Art());
    engine::Node* name = row->Find("Name");
    if (auto* label = name != nullptr ? name->GetComponent<engine::Label>() : nullptr) {
      label->SetText(ius[i].Name() + " x" + std::to_string(ius[i].Amount()));
    }
    if (auto* fade = row->GetComponent<engine::TweenAlpha>()) {
      // The start is staggered by index: the first row starts at once, the third after 0.2
      // seconds.
      fade->delay = static_cast<float>(i) * kGetItemRowDelay;
      fade->ResetToBeginning();
      fade->PlayForward();
    }
  }
  // The layout runs once, after this call's rows are in the grid and active.
  if (auto* layout = grid->GetComponent<engine::Grid>()) layout->Reposition();
  if (auto* frame = ComponentAt<engine::Sprite>("ItemHint/Outline")) {
    // Height is 200 per row plus a margin of 230, so three items give 830 and an empty list gives
    // 230.
    frame->SetSize({kGetItemFrameWidth, kGetItemRowHeight * static_cast<float>(ius.size()) + kGetItemFrameMargin});
  }
  SetLabel("ItemHint/Title/Text", DataTableManager::GetTableString(kGetItemTitleText));
}

void UI_Common::CloseGetItemHint() {
  if (engine::Node* hint = Child("ItemHint")) hint->SetActive(false);
}

// Fades to full white, runs the callback there, then holds and fades back through WhiteMaskFaded.
void UI_Common::ShowWhiteMask(SimpleDel callback) {
  onWhiteMaskFinish = std::move(callback);
  auto* flash = ComponentAt<engine::TweenAlpha>("WhiteMask");
  if (flash == nullptr) {
    // With no flash to wait for, the callback runs at once, so the caller's flow still continues.
    RunOnce(onWhiteMaskFinish);
    return;
  }
  flash->GetNode()->SetActive(true);
  // Removes the finish callback of an interrupted flash; otherwise the old run's hide step could
  // fire at the end of this one.
  flash->ClearOnFinished();
  flash->delay = 0.0f;
  flash->from = 0.0f;
  flash->to = 1.0f;
  flash->ResetToBeginning();
  flash->PlayForward();
  flash->AddOnFinishedOnce([this] { WhiteMaskFaded(); });
}

void UI_Common::WhiteMaskFaded() {
  // The screen is fully white at this moment, so changes made by the callback are covered.
  RunOnce(onWhiteMaskFinish);
  auto* flash = ComponentAt<engine::TweenAlpha>("WhiteMask");
  if (flash == nullptr) return;
  // The hold is made from the tween's delay: it waits 0.6 seconds at the start of the
  // white-to-clear run.
  flash->delay = kWhiteMaskHold;
  flash->from = 1.0f;
  flash->to = 0.0f;
  flash->ResetToBeginning();
  flash->PlayForward();
  flash->AddOnFinishedOnce([node = flash->GetNode()] { node->SetActive(false); });
}

void UI_Common::ShowFadingMask(float duration, SimpleDel del) {
  onFadeFinish = std::move(del);
  auto* fade = ComponentAt<engine::TweenAlpha>("FadingMask");
  if (fade == nullptr) {
    RunOnce(onFadeFinish);
    return;
  }
  fade->GetNode()->SetActive(true);
  fade->ClearOnFinished();
  // A negative, infinite or NaN duration becomes 0. The finiteness test comes first because
  // std::max does not reliably filter NaN.
  fade->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  fade->delay = 0.0f;
  fade->from = 0.0f;
  fade->to = 1.0f;
  fade->ResetToBeginning();
  fade->PlayForward();
  fade->AddOnFinishedOnce([this] { FadingMaskCovered(); });
}

// Runs when the mask is fully opaque. The way back reuses the duration and zero delay set by
// ShowFadingMask, so both halves take equally long.
void UI_Common::FadingMaskCovered() {
  auto* fade = ComponentAt<engine::TweenAlpha>("FadingMask");
  if (fade != nullptr) {
    fade->from = 1.0f;
    fade->to = 0.0f;
    fade->ResetToBeginning();
    fade->PlayForward();
    fade->AddOnFinishedOnce([node = fade->GetNode()] { node->SetActive(false); });
  }
  // Last on purpose: a callback that calls ShowFadingMask again then replaces the fade-out
  // prepared above, instead of being overwritten by it.
  RunOnce(onFadeFinish);
}

void UI_Common::ShowQuestLog(const std::string& text1, const std::string& text2, SimpleDel onFinish) {
  onQuestlogFinish = std::move(onFinish);
  engine::Node* log = Child("QuestLog");
  if (log == nullptr) return;
  log->SetActive(true);
  if (auto* panel = log->GetComponent<engine::Panel>()) panel->SetAlpha(1.0f);
  if (auto* fade = log->GetComponent<engine::TweenAlpha>()) {
    // The fade doubles as the card's timer: when it finishes, ShowQuestLogFinish closes the card.
    // Clearing removes the timer callback of a card still on show.
    fade->ClearOnFinished();
    fade->ResetToBeginning();
    fade->PlayForward();
    fade->AddOnFinishedOnce([this] { ShowQuestLogFinish(); });
  }
  SetLabel("QuestLog/Text", text1);
  SetLabel("QuestLog/Text2", text2);
  ReplayTweens(Child("QuestLog/Text"));
  ReplayTweens(Child("QuestLog/Text2"));
  ReplayTweens(Child("QuestLog/Line"));
  // Empties the typed text of the previous card, so SetQuestLogTypewriter has to be called after
  // ShowQuestLog, not before.
  SetLabel("QuestLog/Typewriter", "");
  // A new card starts at 0, so the first skip completes its text rather than closing it.
  SkipQuestLogCount = 0;
}

void UI_Common::SetQuestLogTypewriter(const std::string& text) {
  QuestLogTypewriterText = text;
  auto* label = ComponentAt<engine::Label>("QuestLog/Typewriter");
  if (label == nullptr) return;
  label->SetText(text + " ");
  if (auto* typing = label->GetNode()->GetComponent<engine::Typewriter>()) typing->Restart();
  auto* fade = ComponentAt<engine::TweenAlpha>("QuestLog");
  if (fade == nullptr) return;
  // Replaces the timer that ShowQuestLog started, so the card does not close on the earlier
  // schedule.
  fade->ClearOnFinished();
  // The height is measured after the new text is set. A text 100 pixels high gives 100 / 50 + 2 =
  // 4 seconds before the fade begins.
  fade->delay = static_cast<float>(label->MeasuredHeight() / kQuestLogPixelsPerSecond) + kQuestLogMinHold;
  fade->ResetToBeginning();
  fade->PlayForward();
  fade->AddOnFinishedOnce([this] { ShowQuestLogFinish(); });
}

// Works in two steps: the first call finishes the typing and moves the heading to its end
// position, and the second closes the card.
void UI_Common::SkipQuestLog() {
  if (SkipQuestLogCount != 0) {
    ShowQuestLogFinish();
    return;
  }
  if (auto* typing = ComponentAt<engine::Typewriter>("QuestLog/Typewriter")) typing->Finish();
  if (auto* move = ComponentAt<engine::TweenPosition>("QuestLog/Text")) {
    move->JumpToEnd();
    move->Stop();
  }
  SkipQuestLogCount = 1;
}

void UI_Common::ShowQuestLogFinish() {
  engine::Node* log = Child("QuestLog");
  if (log != nullptr) {
    // After a skip the fade may still be pending; dropping its callback keeps the card from being
    // finished a second time.
    if (auto* fade = log->GetComponent<engine::TweenAlpha>()) fade->ClearOnFinished();
    log->SetActive(false);
  }
  QuestLogTypewriterText.clear();
  SkipQuestLogCount = 0;
  // Runs after the card is hidden and its state reset, so a callback may open the next card
  // without having it cleared here.
  RunOnce(onQuestlogFinish);
}

void UI_Common::ShowGlobalTitle(const std::string& content, bool value) {
  if (engine::Node* title = Child("CommonUI/GlobalTitle")) title->SetActive(value);
  // The text is set even when the title is being hidden.
  SetLabel("CommonUI/GlobalTitle/Text", content);
}

void UI_Common::ShowPlayerStatus(bool showAb) {
  engine::Node* panel = Child("StatusPanel");
  if (panel == nullptr) return;
  panel->SetActive(true);
  ReplayTweens(panel);
  if (engine::Node* character = Child("StatusPanel/Main/Character"); character != nullptr && character->ChildCount() > 0) {
    // The character figure is a nested child that the panel's own replay does not reach.
    ReplayTweens(character->Child(0));
  }
  if (StatusManager::Inst != nullptr) StatusManager::Inst->Enter(showAb);
  // The function panel is hidden while the status window is open; ClosePlayerStatus brings it
  // back.
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->ActiveFunctionPanel(false);
}

void UI_Common::ClosePlayerStatus() {
  if (engine::Node* panel = Child("StatusPanel")) panel->SetActive(false);
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->ActiveFunctionPanel(true);
  if (StatusManager::Inst != nullptr) StatusManager::Inst->Close();
  if (SoundManager::Inst != nullptr) SoundManager::Inst->PlaySound("s_101");
}

// Showing and hiding go through PostLogManager rather than the node kept in _PostLog; without a
// manager the call does nothing.
void UI_Common::ShowPostLog(bool value) {
  if (PostLogManager::Inst == nullptr) return;
  if (value) {
    PostLogManager::Inst->Show();
  } else {
    PostLogManager::Inst->SetActive(false);
  }
}

void UI_Common::ClosePost() {
  if (PostLogManager::Inst != nullptr) PostLogManager::Inst->ClosePost();
}

void UI_Common::AddPost(const std::string& text) {
  if (PostLogManager::Inst != nullptr) PostLogManager::Inst->AddPost(text);
}

// Reads the node found by Wake, so the answer is false before Wake or when the node is missing.
bool UI_Common::IsPostLogActive() const { return _PostLog != nullptr && _PostLog->ActiveSelf(); }

void UI_Common::DisableSelf(engine::Node* bt) {
  if (bt != nullptr) bt->SetActive(false);
}

void UI_Common::Register() {
  // Binds handler names to methods so that templates can refer to them by string. A renamed
  // handler needs the same name here and in the templates that use it.
  engine::Templates::RegisterComponent<UI_Common>("UI_Common", {
      {"ConfirmWindowYes", &UI_Common::ConfirmWindowYes},
      {"ConfirmWindowNo", &UI_Common::ConfirmWindowNo},
      {"HideCommonHint", &UI_Common::HideCommonHint},
      {"CommonHintCloseBt", &UI_Common::CommonHintCloseBt},
      {"CommonHintScreenShot", &UI_Common::CommonHintScreenShot},
      {"CloseGetItemHint", &UI_Common::CloseGetItemHint},
      {"SkipQuestLog", &UI_Common::SkipQuestLog},
      {"ClosePlayerStatus", &UI_Common::ClosePlayerStatus},
      {"ClosePost", &UI_Common::ClosePost},
      {"DisableSelf", &UI_Common::DisableSelf},
  });
  // These are the same managers that WakeManagers looks up on the overlay, so a manager added
  // there needs its registration here too.
  ItemManager::Register();
  PetManager::Register();
  StatusManager::Register();
  FBookManager::Register();
  IllustrationManager::Register();
  DialogueProcess::Register();
  CommonAbility::Register();
  SettingManager::Register();
  OnlineShopManager::Register();
  BatchBoxPanel::Register();
  PostLogManager::Register();
}
