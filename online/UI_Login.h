// The title screen: table loading and the content update, the start gate, user creation, clearing and inheriting data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "online/ReplyGuard.h"
#include "online/UpdateInfo.h"

namespace engine {
class Label;
class InputField;
}  // namespace engine

// The title lives from the first scene until the start gate lets the player in; then its object is
// destroyed. Replies it asked for (update record, inherited save) are wrapped in its ReplyGuard, so one
// that arrives after it is gone does nothing.
class UI_Login : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_Login)
  // The title screen, set on every wake call; cleared when the title is destroyed.
  static UI_Login* Inst;
  ~UI_Login() override;

  // The user-creation panel, the logo intro and the touch-to-start prompt.
  engine::Node* _createUser = nullptr;
  engine::Node* _cg = nullptr;
  engine::Node* _ClickToStart = nullptr;
  engine::Label* _version = nullptr;
  // Set by the first wake; later wake calls only set Inst.
  bool isWaking = false;

  // The last update record read; empty before the first reply and when a reply was unreadable.
  std::optional<UpdateInfo> updateInfo;
  // True once the tables are loaded and no download run is under way; the start action waits for it.
  bool DownCompelete = false;
  // After a failed update check, reload the tables from the built-in resources only.
  bool LoadResourceFlag = false;
  // The game-server folder of the table files.
  std::string JsonFolder = "JsonAes2";
  // The inherit panel's page: 0 by inherit code, 1 by player id and password.
  int32_t InheritPage = 0;

  // The device's language as a locale name ("zh_TW", "ja_JP.UTF-8"); empty when unknown. It decides a new
  // player's language at user creation.
  static std::string SystemLanguage;
  // The game language of a locale: Chinese and Traditional Chinese 0, Japanese 1, Simplified Chinese 3, any other 2.
  static int32_t LanguageOfLocale(std::string_view locale);
  // Makes the title press start by itself on the frame after its wake and, when user creation opens, create
  // this player through it (the option --name); empty turns it off.
  static void SetStartName(std::string name);

  // Finds the screen's child objects.
  void Awake() override;
  // The key Q acts as the start action (not while a text field takes the typing).
  void Update() override;
  // A download run cut short by the title's end does not leave the busy indicator spinning.
  void OnDestroy() override;

  // Starts the title once per app run: music, logo intro, version label, the tables, and the update record request.
  void WakeLogin();
  // Shows the touch-to-start prompt.
  void ShowClickToStart();
  // The start action: nothing until the tables are in; then the update panel, user creation or the login.
  void ClickToStart();
  // Opens the update record's store link of the save's language when it is a web address.
  void GoStore();
  // Closes the update panel and lets the next start action pass it for this run.
  void SkipUpdate();
  // A language toggle of user creation (named "0".."3"): selects it and sets the save's language.
  void SetLanguage(engine::Node* button);
  // Hides the user-creation panel.
  void CloseCreate();
  // The create button: checks the typed name and asks to confirm it.
  void OnCreate();
  // Opens the title settings.
  void ShowSetting();
  // Closes the title settings.
  void CloseSetting();
  // Asks whether to clear every local datum.
  void ClearData();
  // Opens the inherit panel on its id-and-password page.
  void ShowInheritPanel();
  // Closes the inherit panel and returns to the settings.
  void CloseInheritPanel();
  // Flips the inherit panel between its two pages.
  void InheritSwitch();
  // Sends the typed inherit code when it has exactly 6 characters.
  void GoInherit();
  // Sends the typed player id and password when they have exactly 10 and 6 ASCII letters or digits.
  void GoInheritPwd();
  // Opens the help screen.
  void ClickHelp();

  // Loads every table from its downloaded file when present, else from the built-in resource; then LoadCompelete.
  void LoadTableFromLocalDefault();
  // Loads every table from the built-in resources (LoadCompelete is not called).
  void LoadTableFromResourcesDefault();
  // Loads one table from a downloaded file (path relative to the data folder); the built-in copy when it fails.
  void DecryptedDataFromFile(const std::string& fileName, const std::string& fullPath);
  // Loads one table from its built-in resource; a resource that fails leaves the table as it was.
  void DecryptedDataFromResource(const std::string& fileName);
  // Loads one table from downloaded bytes; the built-in copy when they fail.
  void DecryptedDataFromByte(const std::string& fileName, std::span<const uint8_t> datas);
  // The tables are ready: the stage-reward rows are taken and the start action is let through.
  void LoadCompelete();
  // The update record reply: a record with UseServerData starts the download run, anything else reloads the tables.
  void CheckUpdateCallback(const std::string& xmlData);
  // "Package repair": downloads again every table the update record lists.
  void DataRepair();
  // "Assets repair": downloads again every bundle the update record lists.
  void AssetBundleRepair();

  // The confirmed name becomes the player's; then the start action runs again.
  void ConfirmCreateUser();
  // Empties the store and starts the controller again on a new save.
  void ConfirmClearData();
  // Shows inherit page p (0 code, 1 id and password).
  void OnInheritSwitch(int32_t p);
  // An inherited save: replaces the local save only when it reads as a save with a player id and name.
  void OnInheritBack(const std::string& text);

  // Makes the title and the backup notice known to templates, with their button handlers.
  static void Register();

 private:
  engine::Routine PlayLogoIntro();
  engine::Routine WaitingLoading();
  engine::Routine AutoStart();
  void StartDownloadRun();
  // Whether a repair may start: a record has been read and no run is under way (logged when not).
  bool CanRepair(const char* what) const;
  void KeepBelowOverlay();
  void OpenUserCreation();
  // Sets the creation panel's placeholder, title and button texts in the save's language.
  void SetCreateTexts();
  void SetChildLabel(engine::Node* under, std::string_view path, const std::string& text);
  engine::InputField* InputAt(std::string_view path) const;
  static void ShowHint(uint32_t stringId);
  static int32_t Language();

  ReplyGuard replies_;
  bool runActive_ = false;
  static std::string startName_;
};
