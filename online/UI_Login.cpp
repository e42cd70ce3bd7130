// The title screen: its wake, the table loaders and the update record, the start gate, user creation and inheritance.
#include "online/UI_Login.h"

#include <charconv>
#include <utility>

#include "core/AESTools.h"
#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/EnumClassValue.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/SaveLoadData.h"
#include "core/TransformUtil.h"
#include "core/UI_Common.h"
#include "engine/DataFolder.h"
#include "engine/Grid.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/RecordJson.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "online/AssetManager.h"
#include "online/ContentDownload.h"
#include "online/CorutineInstance.h"
#include "online/UI_BackupServer.h"
#include "presentation/SoundManager.h"

namespace {

// Runs the title screen from its wake until the player enters the game. WakeLogin loads the local
// tables and asks for the update record, whose reply either starts a download run or loads the
// local tables again. DownCompelete is the gate for starting: a run closes it and LoadCompelete
// opens it. ClickToStart then compares the build version and looks for a player name, which leads
// to the update panel, to user creation or into the game. Clearing and inheritance change the
// stored save and restart the controller, so that the run-time data follows the store.
constexpr float kLogoDelaySeconds = 1.0f;
constexpr uint8_t kStageRewardGroup = 219;

constexpr uint32_t kTouchToStartText = 896;
constexpr uint32_t kUpdateInfoText = 829;
constexpr uint32_t kNamePlaceholderText = 521;
constexpr uint32_t kEmptyNameText = 579;
constexpr uint32_t kBadNameText = 580;
constexpr uint32_t kConfirmNameText = 582;
constexpr uint32_t kClearDataText = 505;
constexpr uint32_t kCodePlaceholderText = 512;
constexpr uint32_t kIdPlaceholderText = 850;
constexpr uint32_t kPwdPlaceholderText = 851;
constexpr uint32_t kSwitchText = 852;
constexpr uint32_t kCodePageText = 853;
constexpr uint32_t kPwdPageText = 854;
constexpr uint32_t kBadIdOrPwdText = 855;
constexpr uint32_t kInheritTitleText = 917;
constexpr uint32_t kInheritSendText = 918;
constexpr uint32_t kBadCodeText = 737;
constexpr uint32_t kInheritedText = 738;

constexpr size_t kInheritCodeLength = 6;
constexpr size_t kInheritIdLength = 10;
constexpr size_t kInheritPwdLength = 6;
constexpr int32_t kCreateLanguages = 4;

constexpr const char* kUpdatePanel = "Title/Update";
constexpr const char* kDownloadPanel = "Title/Download";
constexpr const char* kSettingPanel = "Title/Setting";
constexpr const char* kTouchArea = "Title/touchTostart";
constexpr const char* kInheritPanel = "Title/InheritPanel";
constexpr const char* kToggles = "Title/CreateUser/ToogleGroup/";

// A fixed text of the title in the languages 0 (Tw), 1 (Jp), 2 (En) and 3 (Cn); language 4 reads the English one.
struct FixedText {
  const char* texts[4];
  const char* In(int32_t language) const { return language >= 0 && language < 4 ? texts[language] : texts[2]; }
};
constexpr FixedText kInheritButton = {{"存檔繼承", "保存継承", "Data Inherit", "存档继承"}};
constexpr FixedText kDataRepairButton = {{"資料包修復", "パッケージの修復", "Package repair", "资料包修复"}};
constexpr FixedText kAssetRepairButton = {{"圖檔修復", "画像の修復", "Assets repair", "图档修复"}};
constexpr FixedText kCreateTitle = {{"Create User", "Create User", "Create User", "建立角色"}};
constexpr FixedText kCreateButton = {{"Create User", "Create User", "Create User", "创建"}};

size_t CodePoints(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) {
    // In UTF-8 every byte of a character after its first has the form 10xxxxxx. Skipping those
    // counts characters: "é" is the two bytes C3 A9 and counts as 1.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Names may not hold the characters the server refuses: ' \ ; * , (so no backslash-n either) and control characters.
bool IsForbiddenName(std::string_view name) {
  // The bytes are read as unsigned, so the bytes of non-Latin letters, 0x80 and up, do not fall
  // under the control character test as negative numbers would.
  for (unsigned char c : name) {
    if (c == '\'' || c == '\\' || c == ';' || c == '*' || c == ',' || c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// Turns "1,234,567,890" into "1234567890". Any other character stays in, for the caller's length
// and digit checks to judge.
std::string WithoutGrouping(std::string_view id) {
  std::string cleaned;
  for (char c : id) {
    if (c != ',' && c != '.') cleaned += c;
  }
  return cleaned;
}

// Loads a deciphered table text; false (the table left as it was) when it is not a JSON list of rows.
bool LoadTableText(EnumDataTables kind, std::span<const uint8_t> file, std::string& error) {
  if (kind == EnumDataTables::None) {
    error = "not a table name";
    return false;
  }
  std::optional<std::vector<uint8_t>> plain = Corvane::AESTools::DecodeByAES(file, &error);
  if (!plain) return false;
  // The text is a view into plain, so plain has to live until the table has been loaded.
  std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
  // The parse serves as a check before the table is touched. LoadIntoTable is given the text, not
  // the parsed value.
  std::optional<nlohmann::json> parsed = DataUtility::ParseTableJson(text);
  if (!parsed || !parsed->is_array()) {
    error = "the deciphered text is not a JSON list of rows";
    return false;
  }
  DataTableManager::Instance().LoadIntoTable(kind, text);
  return true;
}

const char* BuildSymbolName(GameMain::BuildSymbol symbol) {
  return symbol == GameMain::BuildSymbol::Debug ? "Debug" : "Release";
}

}  // namespace

UI_Login* UI_Login::Inst = nullptr;
std::string UI_Login::SystemLanguage;
std::string UI_Login::startName_;

UI_Login::~UI_Login() {
  // Another title may have taken Inst in its own WakeLogin by now, so the pointer is cleared only
  // while it still names this one. The same holds for the controller's pointer.
  if (Inst == this) Inst = nullptr;
  if (GameMain::Inst != nullptr && GameMain::Inst->_login == this) GameMain::Inst->_login = nullptr;
}

void UI_Login::Awake() {
  _createUser = Find("Title/CreateUser");
  _cg = Find("Title/Logo");
  _ClickToStart = Find(kTouchArea);
  engine::Node* version = Find("Title/Version");
  _version = version != nullptr ? version->GetComponent<engine::Label>() : nullptr;
  if (_createUser == nullptr || _cg == nullptr || _ClickToStart == nullptr || _version == nullptr) {
    engine::Log::Error("UI_Login: the title template lacks a child the title uses");
  }
}

void UI_Login::Update() {
  // While an input field is selected the key belongs to the typing, so a "q" in a name does not
  // press start.
  if (engine::InputField::Selected() != nullptr) return;
  if (engine::Input::GetKeyDown('q')) ClickToStart();
}

void UI_Login::OnDestroy() {
  // A run that reached its end has hidden the indicator and cleared the flag. One cut off by the
  // title's end has done neither.
  if (runActive_ && UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(false);
}

// Maps a locale to the language numbers of the fixed texts by its beginning: "ja_JP" gives 1,
// "zh-Hans-CN" gives 3, and "zh_TW" gives 0 like all other Chinese locales. Everything else, the
// empty locale included, gives 2.
int32_t UI_Login::LanguageOfLocale(std::string_view locale) {
  // substr shortens the count to what is there, so a locale shorter than the prefix simply
  // compares as different.
  auto starts = [&locale](std::string_view prefix) { return locale.substr(0, prefix.size()) == prefix; };
  if (starts("ja")) return 1;
  if (!starts("zh")) return 2;
  for (std::string_view simplified : {"zh_CN", "zh-CN", "zh_SG", "zh-SG", "zh-Hans", "zh_Hans"}) {
    if (starts(simplified)) return 3;
  }
  return 0;
}

void UI_Login::SetStartName(std::string name) { startName_ = std::move(name); }

// Without a controller the answer is 0, the first column of the fixed texts.
int32_t UI_Login::Language() { return GameMain::Inst != nullptr ? GameMain::Inst->saveData.LanguageSet : 0; }

void UI_Login::ShowHint(uint32_t stringId) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowCommonHint(DataTableManager::GetTableString(stringId), nullptr);
}

void UI_Login::SetChildLabel(engine::Node* under, std::string_view path, const std::string& text) {
  TransformUtil::SetLabel(under != nullptr ? under->Find(path) : nullptr, text);
}

engine::InputField* UI_Login::InputAt(std::string_view path) const {
  return TransformUtil::FindChildComponent<engine::InputField>(GetNode(), path);
}

void UI_Login::KeepBelowOverlay() {
  if (UI_Common::Inst == nullptr) return;
  engine::Node* overlay = UI_Common::Inst->GetNode();
  // The overlay's windows and hints must lie over the title, which is created after it.
  if (overlay->Parent() == GetNode()->Parent() && overlay->SiblingIndex() < GetNode()->SiblingIndex()) {
    // Sibling indexes can be compared only under the same parent, which is why the parents are
    // tested first.
    GetNode()->SetSiblingIndex(overlay->SiblingIndex());
  }
}

void UI_Login::WakeLogin() {
  // Set before the test for an earlier wake, so a repeated call still makes this title the current
  // one while the rest runs only once.
  Inst = this;
  if (isWaking) return;
  isWaking = true;
  KeepBelowOverlay();
  if (SoundManager::Inst != nullptr) SoundManager::Inst->PlayBGM("bgm_001");
  StartRoutine(PlayLogoIntro());
  if (_version != nullptr && GameMain::Inst != nullptr) {
    const GameMain& game = *GameMain::Inst;
    std::string text = "v " + game.Version + "  " + BuildSymbolName(game.buildSymbol) + "  ";
    if (game.platform != GameMain::D_Platform::Unset) text += GameMain::PlatformName(game.platform);
    _version->SetText(text);
  }
  // The local tables go in before the request is sent, so the player can start even if no reply
  // ever comes. The reply may load them again or close the gate for a download run.
  LoadTableFromLocalDefault();
  if (CorutineInstance::Inst != nullptr) {
    CorutineInstance::Inst->SendCheckUpdateInfo(replies_.Wrap([this](const std::string& xml) { CheckUpdateCallback(xml); }));
  } else {
    engine::Log::Error("UI_Login: no request host; the update record is not asked for");
  }
  // The start name is static, so it can be set before any title exists. An empty one means that
  // the player presses start by hand.
  if (!startName_.empty()) StartRoutine(AutoStart());
}

engine::Routine UI_Login::PlayLogoIntro() {
  co_await engine::Seconds(kLogoDelaySeconds);
  if (_cg == nullptr) co_return;
  _cg->SetActive(true);
  // The prompt follows the logo, as the template's intro ends.
  TransformUtil::PlayerTweener(_cg->Find("Cg"), [this] { ShowClickToStart(); });
  // Without a tween there is no end of an animation to wait for, so the prompt is shown directly.
  // Otherwise the title would stay without it.
  if (_cg->Find("Cg") == nullptr || _cg->Find("Cg")->GetComponent<engine::Tween>() == nullptr) ShowClickToStart();
}

engine::Routine UI_Login::AutoStart() {
  // A player in a hurry: start is pressed on the frame after the wake, as soon as the tables are in.
  co_await engine::NextFrame();
  // Goes straight on when the local tables are in, and waits for LoadCompelete when a download run
  // has closed the gate in the meantime.
  co_await engine::WaitUntil([this] { return DownCompelete; });
  ClickToStart();
  // The creation panel is up only when the save has no player name. With a name, or with the
  // update panel in the way, there is nothing to fill in.
  if (_createUser == nullptr || !_createUser->ActiveSelf()) co_return;
  engine::InputField* input = InputAt("Title/CreateUser/Input");
  if (input == nullptr) co_return;
  input->SetValue(startName_);
  OnCreate();
  const std::string typed = input->Value();
  // OnCreate opens the confirm window only for a name it accepts, so a waiting yes handler is
  // taken as the sign of success. Pressing yes then leads to ConfirmCreateUser.
  if (UI_Common::Inst != nullptr && UI_Common::Inst->onConfirmYes) {
    UI_Common::Inst->ConfirmWindowYes();
  } else {
    engine::Log::Error("the start name \"" + typed + "\" was refused by user creation");
  }
}

void UI_Login::ShowClickToStart() {
  if (_ClickToStart == nullptr) return;
  _ClickToStart->SetActive(true);
  SetChildLabel(_ClickToStart, "TouchTostart", DataTableManager::GetTableString(kTouchToStartText));
}

// ---- Tables ----

void UI_Login::DecryptedDataFromFile(const std::string& fileName, const std::string& fullPath) {
  engine::Log::Info(fileName + "--[DES FromFile] -- ");
  // This message stays for the log when the file gives no bytes, because LoadTableText is not
  // called then.
  std::string error = "the file cannot be read";
  std::optional<std::vector<uint8_t>> bytes = engine::DataFolder::ReadBytes(fullPath);
  if (bytes && LoadTableText(EnumClassValue::GetEnumDataTables(fileName), *bytes, error)) return;
  engine::Log::Warning(fileName + "<===解密失敗:" + error);
  // A file that cannot be read or deciphered costs only its own table the newer data: that table
  // falls back to the built-in copy.
  DecryptedDataFromResource(fileName);
}

void UI_Login::DecryptedDataFromByte(const std::string& fileName, std::span<const uint8_t> datas) {
  engine::Log::Info(fileName + " --[DES FromByte]");
  std::string error;
  if (LoadTableText(EnumClassValue::GetEnumDataTables(fileName), datas, error)) return;
  engine::Log::Warning(fileName + "<===解密失敗:" + error);
  DecryptedDataFromResource(fileName);
}

void UI_Login::DecryptedDataFromResource(const std::string& fileName) {
  engine::Log::Info(fileName + "+--[DES FromResource]");
  std::optional<std::vector<uint8_t>> bytes = engine::Resources::ReadBytes("json/" + fileName);
  // A table without a built-in copy is passed over silently. One that is there but does not load
  // is logged as an error, as there is nothing further to fall back to.
  if (!bytes) return;
  std::string error;
  if (!LoadTableText(EnumClassValue::GetEnumDataTables(fileName), *bytes, error)) {
    engine::Log::Error("built-in table " + fileName + " did not load: " + error);
  }
}

// Decides table by table: a file in the data folder goes before the built-in copy. Ends in
// LoadCompelete, so calling this also opens the start gate.
void UI_Login::LoadTableFromLocalDefault() {
  engine::Log::Info("--- 從本地端載入Data ---");
  for (int kind = 1; kind < kEnumDataTablesCount; ++kind) {
    const std::string name = EnumClassValue::GetFileName(static_cast<EnumDataTables>(kind));
    // Kinds that have no file name have nothing to load.
    if (name.empty()) continue;
    const std::string path = ContentDownload::TableFilePath(name);
    if (engine::DataFolder::Exists(path)) {
      DecryptedDataFromFile(name, path);
    } else {
      engine::Log::Info("[AES] --- Read Resource:" + engine::DataFolder::FullPath(path));
      DecryptedDataFromResource(name);
    }
  }
  LoadCompelete();
}

// Takes the built-in copies only, even where the data folder has a file. It does not call
// LoadCompelete, so the start gate and the stage reward group stay as they were.
void UI_Login::LoadTableFromResourcesDefault() {
  engine::Log::Info("--- 從本地端載入Data ---");
  for (int kind = 1; kind < kEnumDataTablesCount; ++kind) {
    const std::string name = EnumClassValue::GetFileName(static_cast<EnumDataTables>(kind));
    if (!name.empty()) DecryptedDataFromResource(name);
  }
}

void UI_Login::LoadCompelete() {
  engine::Log::Info("-- LoadCompelete --");
  std::vector<EffectData> group = DataTableManager::GetEffectGroup(kStageRewardGroup);
  // The count is logged before the group is moved into the controller, since the vector gives up
  // its contents there.
  engine::Log::Info("======StageRewardGroup count:" + std::to_string(group.size()));
  if (GameMain::Inst != nullptr) GameMain::Inst->StageRewardGroup = std::move(group);
  // Opened last, when the tables and the group drawn from them are both in place.
  DownCompelete = true;
}

void UI_Login::CheckUpdateCallback(const std::string& xmlData) {
  // A reply that cannot be read leaves updateInfo empty. The local tables are then loaded again,
  // ClickToStart skips the build check, and both repairs are refused.
  updateInfo = DataUtility::XMLDeserializeObject<UpdateInfo>(xmlData, "UpdateInfo");
  if (updateInfo && updateInfo->UseServerData) {
    StartDownloadRun();
  } else {
    LoadTableFromLocalDefault();
  }
}

void UI_Login::StartDownloadRun() {
  if (runActive_) {
    engine::Log::Warning("a download run is already under way; not started again");
    return;
  }
  StartRoutine(WaitingLoading());
}

// The repairs use the controller, and the run uses updateInfo, without testing them again, so both
// have to be tested here first.
bool UI_Login::CanRepair(const char* what) const {
  if (!updateInfo || GameMain::Inst == nullptr) {
    engine::Log::Info(std::string(what) + ": no update record has been read");
    return false;
  }
  // Two runs at once would fetch and write the same files and hide each other's busy indicator.
  if (runActive_) {
    engine::Log::Info(std::string(what) + ": a download run is already under way");
    return false;
  }
  return true;
}

engine::Routine UI_Login::WaitingLoading() {
  runActive_ = true;
  // Closes the start gate while the tables are being replaced, so neither a press nor AutoStart
  // can enter the game halfway through.
  DownCompelete = false;
  engine::Node* panel = Find(kDownloadPanel);
  // Arguments are named locals: temporaries inside a co_await expression are not safe with this compiler.
  ContentDownload::Sources sources;
  sources.tables = CorutineInstance::Server() + JsonFolder + "/";
  sources.bundles = AssetManager::GetAssetBundleWWWPath();
  // The routine belongs to this title, so the title can hand itself over, where the backup notice
  // has to look for one at each call.
  ContentDownload::TitleSource title = [this] { return this; };
  // The record is present here: CheckUpdateCallback and the two repairs all test updateInfo before
  // they start a run.
  engine::Routine run = ContentDownload::Run(*updateInfo, std::move(sources), panel, std::move(title));
  co_await std::move(run);
  if (GameMain::Inst != nullptr) GameMain::Inst->Save();
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(false);
  // No result is read from the run, so the gate opens again however the downloads went. The reward
  // group is drawn anew because the tables may have changed.
  LoadCompelete();
  if (panel != nullptr) panel->SetActive(false);
  runActive_ = false;
}

void UI_Login::DataRepair() {
  if (!CanRepair("Package repair")) return;
  // The indicator shown here is hidden at the end of WaitingLoading, or by OnDestroy if the title
  // goes first.
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(true);
  // The two repairs differ only in the list they empty before starting the same run: FileDatas
  // here, AssetDatas in AssetBundleRepair. The list must be emptied before the run starts.
  GameMain::Inst->FileDatas.Clear();
  StartDownloadRun();
}

void UI_Login::AssetBundleRepair() {
  if (!CanRepair("Assets repair")) return;
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(true);
  GameMain::Inst->AssetDatas.Clear();
  StartDownloadRun();
}

// ---- The start gate ----

void UI_Login::ClickToStart() {
  // The button, the key, AutoStart and ConfirmCreateUser all come through here, so each condition
  // is tested anew on every call.
  if (!DownCompelete || GameMain::Inst == nullptr) return;
  GameMain& game = *GameMain::Inst;
  if (updateInfo) {
    engine::Log::Info(std::string("updateInfo ----- Flag:") + (updateInfo->Android_Flag ? "True" : "False") +
                      "  Android_Build_Version:" + std::to_string(updateInfo->Android_Build_Version));
    // Build 12 is stopped by a record that asks for 15, while build 15 passes, as equal versions
    // count as up to date.
    if (game.BuildVersion < updateInfo->Android_Build_Version) {
      TransformUtil::SetActive(Find(kUpdatePanel), true);
      TransformUtil::SetActive(_ClickToStart, false);
      // With Android_Flag set the panel has no close button. The touch area is hidden as well, so
      // the player cannot get past the update.
      TransformUtil::SetActive(Find("Title/Update/Close"), !updateInfo->Android_Flag);
      TransformUtil::SetLabel(Find("Title/Update/Info"), DataTableManager::GetTableString(kUpdateInfoText));
      return;
    }
  } else {
    engine::Log::Info("------  updateInfo is null ------");
  }
  // User creation comes back to this method once the name is confirmed, and this test then lets
  // the player through.
  if (game.saveData.PlayerName.empty()) {
    OpenUserCreation();
    return;
  }
  // Tutorial event 1 takes over here once the tutorial events exist; until then the player goes straight in.
  Pending::NotBuiltYet("UI_Missions.ExcuteMission");
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoading(true, "");
  game.OnPlayerLogin();
  // Comes last, after the login has been passed on. The title's destructor then clears the
  // pointers that still name it.
  GetNode()->Destroy();
}

void UI_Login::GoStore() {
  if (!updateInfo) return;
  const std::string& url = updateInfo->GetUrl(Language());
  // The link comes from the downloaded record, so anything that is not a web address is dropped
  // here.
  if (!CorutineInstance::IsWebAddress(url)) {
    engine::Log::Warning("the store link of the update record is not a web address; not opened");
    return;
  }
  Pending::NotBuiltYet("engine.OpenUrl");
  engine::Log::Info("store link: " + url);
}

void UI_Login::SkipUpdate() {
  TransformUtil::SetActive(Find(kUpdatePanel), false);
  TransformUtil::SetActive(_ClickToStart, true);
  if (updateInfo) {
    // With the required version at 0 the comparison in ClickToStart no longer stops a build
    // numbered 0 or higher. This changes only the record in memory, so a newly read record asks
    // again.
    updateInfo->Android_Build_Version = 0;
    updateInfo->Ios_Build_Version = 0;
  }
}

// ---- User creation ----

void UI_Login::OpenUserCreation() {
  if (GameMain::Inst == nullptr || _createUser == nullptr) return;
  GameMain& game = *GameMain::Inst;
  engine::Log::Info(" 偵測系統語言: " + SystemLanguage);
  const bool tervik = game.platform == GameMain::D_Platform::Tervik;
  // The language is set afresh each time the panel opens: fixed at 3 on the Tervik platform, where
  // the toggles are hidden too, and taken from the system locale elsewhere.
  game.saveData.LanguageSet = tervik ? 3 : LanguageOfLocale(SystemLanguage);
  _createUser->SetActive(true);
  TransformUtil::PlayerTweener(_createUser->Find("back"));
  TransformUtil::SetActive(_createUser->Find("ToogleGroup"), !tervik);
  engine::Node* toggle = Find(kToggles + std::to_string(game.saveData.LanguageSet));
  // SetLanguage marks the toggle and also writes the texts. Without a toggle object the texts are
  // written directly, so the panel is never left unlabelled.
  if (toggle != nullptr) {
    SetLanguage(toggle);
  } else {
    SetCreateTexts();
  }
  // The grid is laid out after the toggle group has been shown or hidden.
  if (auto* grid = TransformUtil::FindChildComponent<engine::Grid>(_createUser, "ToogleGroup")) grid->Reposition();
}

void UI_Login::SetCreateTexts() {
  const int32_t language = Language();
  SetChildLabel(_createUser, "Input/Label", DataTableManager::GetTableString(kNamePlaceholderText));
  SetChildLabel(_createUser, "Title/Text", kCreateTitle.In(language));
  SetChildLabel(_createUser, "Bt/Text", kCreateButton.In(language));
}

void UI_Login::SetLanguage(engine::Node* button) {
  if (button == nullptr || GameMain::Inst == nullptr) return;
  int32_t language = -1;
  const std::string& name = button->Name();
  // The toggle's object name is the language number itself. "2" chooses 2, while "2a", an empty
  // name and "4" are refused, since the whole name must be a number from 0 to 3.
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), language);
  if (error != std::errc() || end != name.data() + name.size() || language < 0 || language >= kCreateLanguages) {
    engine::Log::Error("SetLanguage: no language toggle named " + name);
    return;
  }
  // All the marks are cleared before the chosen one is set, so exactly one language appears as
  // selected.
  for (int32_t i = 0; i < kCreateLanguages; ++i) TransformUtil::SetActive(Find(kToggles + std::to_string(i) + "/Thumb"), false);
  TransformUtil::SetActive(button->Find("Thumb"), true);
  // Must come before SetCreateTexts, which reads the language back from the save.
  GameMain::Inst->saveData.LanguageSet = language;
  SetCreateTexts();
}

void UI_Login::CloseCreate() { TransformUtil::SetActive(_createUser, false); }

void UI_Login::OnCreate() {
  engine::InputField* input = InputAt("Title/CreateUser/Input");
  if (input == nullptr || UI_Common::Inst == nullptr) return;
  const std::string name = input->Value();
  if (name.empty()) {
    ShowHint(kEmptyNameText);
    return;
  }
  if (IsForbiddenName(name)) {
    ShowHint(kBadNameText);
    return;
  }
  // Nothing is saved yet: the name goes into the save only in ConfirmCreateUser, when the player
  // says yes. The bracketed codes around the name colour it in the window.
  UI_Common::Inst->ShowConfirmWindow("[FFFF00]" + name + "[-]\n" + DataTableManager::GetTableString(kConfirmNameText),
                                     [this] { ConfirmCreateUser(); }, {});
}

void UI_Login::ConfirmCreateUser() {
  engine::InputField* input = InputAt("Title/CreateUser/Input");
  if (input == nullptr || GameMain::Inst == nullptr) return;
  GameMain::Inst->saveData.PlayerName = input->Value();
  CloseCreate();
  // The save has its name now, so this second pass gets beyond user creation.
  ClickToStart();
}

// ---- Title settings and clearing ----

void UI_Login::ShowSetting() {
  engine::Node* panel = Find(kSettingPanel);
  if (panel == nullptr) return;
  panel->SetActive(true);
  TransformUtil::PlayerTweener(panel);
  // The touch area is off while the settings are open, so a tap on the panel does not start the
  // game. CloseSetting turns it on again.
  TransformUtil::SetActive(Find(kTouchArea), false);
  const int32_t language = Language();
  SetChildLabel(panel, "Bt1/Text", DataTableManager::GetTableString(kClearDataText));
  SetChildLabel(panel, "Bt2/Text", kInheritButton.In(language));
  SetChildLabel(panel, "Bt3/Text", kDataRepairButton.In(language));
  SetChildLabel(panel, "Bt4/Text", kAssetRepairButton.In(language));
}

void UI_Login::CloseSetting() {
  TransformUtil::SetActive(Find(kSettingPanel), false);
  TransformUtil::SetActive(Find(kTouchArea), true);
}

void UI_Login::ClickHelp() { Pending::NotBuiltYet("UI_Help.Show"); }

void UI_Login::ClearData() {
  if (UI_Common::Inst == nullptr) return;
  // The question is the button's own text with a question mark. The data is deleted only on yes,
  // in ConfirmClearData.
  UI_Common::Inst->ShowConfirmWindow(DataTableManager::GetTableString(kClearDataText) + "?",
                                     [this] { ConfirmClearData(); }, {});
}

void UI_Login::ConfirmClearData() {
  if (GameMain::Inst == nullptr) return;
  // The store has to be emptied before the restart, which builds the new save from what it finds
  // there.
  engine::Prefs::DeleteAll();
  if (!engine::Prefs::Save()) engine::Log::Error("clearing the data: the store did not commit");
  // The controller keeps its build settings and screen references; its start-up reads the now empty store
  // into a new save and rebuilds every run-time collection from it.
  GameMain::Inst->ReStart();
  // This group comes from the data tables and not from the save, so it is filled again here after
  // the restart.
  GameMain::Inst->StageRewardGroup = DataTableManager::GetEffectGroup(kStageRewardGroup);
  engine::Log::Info("清除存檔!!!");
}

// ---- Inheritance ----

void UI_Login::ShowInheritPanel() {
  TransformUtil::SetActive(Find(kSettingPanel), false);
  engine::Node* panel = Find(kInheritPanel);
  if (panel == nullptr) return;
  panel->SetActive(true);
  TransformUtil::PlayerTweener(panel);
  SetChildLabel(panel, "UseInherit/Input/Label", DataTableManager::GetTableString(kCodePlaceholderText));
  SetChildLabel(panel, "UsePwd/Uid/Label", DataTableManager::GetTableString(kIdPlaceholderText));
  SetChildLabel(panel, "UsePwd/Pwd/Label", DataTableManager::GetTableString(kPwdPlaceholderText));
  SetChildLabel(panel, "P1/Switch", DataTableManager::GetTableString(kSwitchText));
  SetChildLabel(panel, "Title/Text", DataTableManager::GetTableString(kInheritTitleText));
  SetChildLabel(panel, "UseInherit/Bt/Text", DataTableManager::GetTableString(kInheritSendText));
  SetChildLabel(panel, "UsePwd/Bt/Text", DataTableManager::GetTableString(kInheritSendText));
  // The panel opens on the page for id and password. This call also sets the page title and hides
  // the other page.
  OnInheritSwitch(1);
}

// Page 0 takes a code, page 1 an id and a password. The number is kept even if the panel is
// missing, as InheritSwitch works out the next page from it.
void UI_Login::OnInheritSwitch(int32_t p) {
  InheritPage = p;
  engine::Node* panel = Find(kInheritPanel);
  if (panel == nullptr) return;
  TransformUtil::SetActive(panel->Find("UseInherit"), p == 0);
  TransformUtil::SetActive(panel->Find("UsePwd"), p == 1);
  SetChildLabel(panel, "P1/Text", DataTableManager::GetTableString(p == 0 ? kCodePageText : kPwdPageText));
}

void UI_Login::InheritSwitch() { OnInheritSwitch(InheritPage == 0 ? 1 : 0); }

// Goes back to the settings, from which the panel was opened. The touch area stays off until those
// are closed too.
void UI_Login::CloseInheritPanel() {
  TransformUtil::SetActive(Find(kInheritPanel), false);
  TransformUtil::SetActive(Find(kSettingPanel), true);
}

void UI_Login::GoInherit() {
  engine::InputField* input = InputAt("Title/InheritPanel/UseInherit/Input");
  if (input == nullptr || CorutineInstance::Inst == nullptr) return;
  const std::string code = input->Value();
  // Counted in characters and not in bytes, so a code typed in wide letters is not refused for its
  // length alone.
  if (CodePoints(code) != kInheritCodeLength) {
    ShowHint(kBadCodeText);
    return;
  }
  CorutineInstance::Inst->SendGetInheritData(code, replies_.Wrap([this](const std::string& text) { OnInheritBack(text); }));
}

void UI_Login::GoInheritPwd() {
  engine::InputField* idInput = InputAt("Title/InheritPanel/UsePwd/Uid");
  engine::InputField* pwdInput = InputAt("Title/InheritPanel/UsePwd/Pwd");
  if (idInput == nullptr || pwdInput == nullptr || CorutineInstance::Inst == nullptr) return;
  // The id may have been typed with digit grouping.
  idInput->SetValue(WithoutGrouping(idInput->Value()));
  const std::string id = idInput->Value();
  const std::string pwd = pwdInput->Value();
  // Lengths in bytes are enough here, because both values must also be numbers and a digit takes
  // one byte.
  if (id.size() != kInheritIdLength || pwd.size() != kInheritPwdLength || !CommonFunction::IsNatural_Number(id) ||
      !CommonFunction::IsNatural_Number(pwd)) {
    ShowHint(kBadIdOrPwdText);
    return;
  }
  CorutineInstance::Inst->SendGetInheritDataPwd(id, pwd,
                                                replies_.Wrap([this](const std::string& text) { OnInheritBack(text); }));
}

void UI_Login::OnInheritBack(const std::string& text) {
  if (GameMain::Inst == nullptr) return;
  // The reply is read into a record of its own, so a reply that is refused leaves the live save
  // untouched.
  PlayerSaveData record;
  // The parser's message may quote the text, and save text never goes to the log.
  if (!engine::FromJson(text, record) || record.UID <= 0 || record.PlayerName.empty()) {
    engine::Log::Error("the inherited reply is not a save with a player id and name (" +
                       std::to_string(CodePoints(text)) + " characters); the local save stays");
    return;
  }
  // One transaction: the store holds either the old keys or the inherited save alone, never neither.
  engine::Prefs::DeleteAll();
  engine::Prefs::SetString(SaveLoadData::SAVE_NAME_J, engine::ToJson(record));
  // If the commit fails, the method ends before the live save is replaced, so the player goes on
  // with the old one.
  if (!engine::Prefs::Save()) {
    engine::Log::Error("the inherited save could not be stored; the local save stays");
    return;
  }
  // Replaced only after the store has the inherited save, so the restart finds the same data in
  // memory and in the store.
  GameMain::Inst->saveData = record;
  GameMain::Inst->ReStart();
  std::string message = DataTableManager::GetTableString(kInheritedText);
  // Puts the player's name in place of the first "%v". A text without that mark is shown as it is.
  if (size_t at = message.find("%v"); at != std::string::npos) message.replace(at, 2, record.PlayerName);
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowCommonHint(message, nullptr);
  TransformUtil::SetActive(Find(kInheritPanel), false);
  // Also turns the touch area on again, so the player can start with the inherited save at once.
  CloseSetting();
}

// ---- Registration ----

void UI_Login::Register() {
  // Templates refer to these handlers by the quoted names, so renaming a method must not change
  // its string. SetLanguage is the one that takes the node it is called for.
  engine::Templates::RegisterComponent<UI_Login>("UI_Login", {
      {"ShowClickToStart", &UI_Login::ShowClickToStart},
      {"ClickToStart", &UI_Login::ClickToStart},
      {"GoStore", &UI_Login::GoStore},
      {"SkipUpdate", &UI_Login::SkipUpdate},
      {"CloseCreate", &UI_Login::CloseCreate},
      {"OnCreate", &UI_Login::OnCreate},
      {"ShowSetting", &UI_Login::ShowSetting},
      {"CloseSetting", &UI_Login::CloseSetting},
      {"ClearData", &UI_Login::ClearData},
      {"ShowInheritPanel", &UI_Login::ShowInheritPanel},
      {"CloseInheritPanel", &UI_Login::CloseInheritPanel},
      {"InheritSwitch", &UI_Login::InheritSwitch},
      {"GoInherit", &UI_Login::GoInherit},
      {"GoInheritPwd", &UI_Login::GoInheritPwd},
      {"ClickHelp", &UI_Login::ClickHelp},
      {"DataRepair", &UI_Login::DataRepair},
      {"AssetBundleRepair", &UI_Login::AssetBundleRepair},
      {"SetLanguage", &UI_Login::SetLanguage},
  });
  // The backup notice is registered along with the title, so one call makes both classes known to
  // the templates.
  UI_BackupServer::Register();
}
