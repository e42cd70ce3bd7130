// The shared overlay: confirm window, message box, toasts, loading screens, get-item pop-up, masks and panels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"
#include "forge/ItemUnit.h"

namespace engine {
class Label;
class ScrollView;
class Tween;
}  // namespace engine

class UI_Common : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Common)
  // A callback without arguments; each pop-up keeps one, replaces it without running it, and runs it at most once.
  using SimpleDel = std::function<void()>;
  // Captures the screen as the bytes of a picture file; nothing when the capture failed.
  using ScreenCapture = std::function<std::optional<std::vector<uint8_t>>()>;

  // The single overlay, published by Wake.
  static UI_Common* Inst;
  ~UI_Common() override;

  // The loading screen, the confirm window and the message box.
  engine::Node* _loading = nullptr;
  engine::Node* _conFirm = nullptr;
  engine::Node* _commonHint = nullptr;
  // The pending callback of each pop-up.
  SimpleDel onConfirmYes;
  SimpleDel onConfirmNo;
  SimpleDel onHintClose;
  SimpleDel onFadeFinish;
  SimpleDel onQuestlogFinish;
  SimpleDel onWhiteMaskFinish;
  bool inited = false;
  // The overlay's own node, under which every pop-up is found by name.
  engine::Node* trans = nullptr;
  // The quest log's skip state.
  int32_t SkipQuestLogCount = 0;
  std::string QuestLogTypewriterText;
  // The rows of the get-item pop-up; row 0 is the template row.
  std::vector<engine::Node*> _gihItems;
  // The post log, its text and its scroll view.
  engine::Node* _PostLog = nullptr;
  engine::Label* _PostLogText = nullptr;
  engine::ScrollView* _PostScrollView = nullptr;

  // Publishes the overlay and, the first time only, hides its pop-ups and wakes its managers in their order.
  void Wake();

  // Opens the yes/no window with a text and keeps both callbacks (either may be empty).
  void ShowConfirmWindow(const std::string& text, SimpleDel onY, SimpleDel onN);
  // The yes button: closes the window, then runs the yes-callback once; the no-callback stays kept.
  void ConfirmWindowYes();
  // The no button: closes the window, forgets the yes-callback, then runs the no-callback once.
  void ConfirmWindowNo();

  // Opens the message box with a text and keeps its close callback.
  void ShowCommonHint(const std::string& text, SimpleDel del);
  // A tap on the box: hides it and runs its close callback once, unless the close button is shown.
  void HideCommonHint();
  // The close button: hides itself, then closes the box.
  void CommonHintCloseBt();
  // Shows or hides the box's close button.
  void ActiveCommonHintCloseBt(bool value);
  // Shows the screenshot button on the open box.
  void ShowCommonHintScreenShot();
  // The screenshot button: saves the screen into the data folder and reports the path, or the failure.
  void CommonHintScreenShot();
  // Sets how the screen is captured (the window sets it; without one a capture fails).
  static void SetScreenCapture(ScreenCapture capture);
  // Where the inheritance screenshot is written, relative to the data folder.
  static constexpr const char* kInheritShotPath = "Screenshots/InheritShot.png";

  // Shows the toast with a text, restarting it when it is already up.
  void ShowFloatHint(const std::string& content);
  // Shows the small message with a text at a world position.
  void ShowMiniMsg(const std::string& content, engine::Vec3 pos);

  // Shows or hides the small busy indicator.
  void ShowLoadingFlower(bool value);
  // Shows or hides the loading screen at full opacity, with the picture of the current language.
  void ShowLoading(bool value, const std::string& hint);
  // Hides the loading screen.
  void HideLoading();
  // Fades the loading screen out and hides it once the fade has played.
  void FadeOutLoading();

  // Shows every stack in one pop-up, one row each, fading in one after another.
  void ShowGetItemHint(const std::vector<ItemUnit>& ius);
  // Hides the get-item pop-up.
  void CloseGetItemHint();

  // A white flash: the callback runs once when the screen is fully white, then it fades out.
  void ShowWhiteMask(SimpleDel callback);
  // A black fade over some seconds: the callback runs once when the screen is covered, then it fades out.
  void ShowFadingMask(float duration, SimpleDel del);

  // Opens the two-line quest card and keeps its finish callback.
  void ShowQuestLog(const std::string& text1, const std::string& text2, SimpleDel onFinish);
  // Types a text on the quest card and holds the card long enough to read it.
  void SetQuestLogTypewriter(const std::string& text);
  // A tap on the card: the first shows the whole text at once, the second ends the card.
  void SkipQuestLog();
  // Ends the quest card: runs its finish callback once and hides it.
  void ShowQuestLogFinish();

  // Shows or hides the title strip with a text.
  void ShowGlobalTitle(const std::string& content, bool value);
  // Opens the hero status panel and hides the HUD.
  void ShowPlayerStatus(bool showAb);
  // Closes the hero status panel and shows the HUD again.
  void ClosePlayerStatus();
  // Opens (true) or hides (false) the post log.
  void ShowPostLog(bool value);
  // The post log's close button.
  void ClosePost();
  // Adds a line to the post log.
  void AddPost(const std::string& text);
  // Whether the post log is shown.
  bool IsPostLogActive() const;
  // Hides the given object (a button that hides itself).
  void DisableSelf(engine::Node* bt);

  // Makes the overlay and the managers it wakes known to templates, with the overlay's button handlers.
  static void Register();

 private:
  // The child at a path below the overlay; logged when missing.
  engine::Node* Child(std::string_view path) const;
  template <class T>
  T* ComponentAt(std::string_view path) const;
  void WakeManagers();
  void CloseConfirmWindow();
  void SetLabel(std::string_view path, const std::string& text);
  // Restarts and plays every tween on a node.
  static void ReplayTweens(engine::Node* node);
  void WhiteMaskFaded();
  void FadingMaskCovered();
};
