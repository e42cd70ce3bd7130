// The game-server requests: each posts its form, waits for its one reply and hands the text to its slot.
#include "online/CorutineInstance.h"

#include <cctype>
#include <utility>

#include "core/DataTableManager.h"
#include "core/DataUtility.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/UI_Common.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RecordJson.h"
#include "engine/Templates.h"
#include "engine/Texture.h"
#include "engine/Utf16.h"
#include "online/AnnounceInfo.h"
#include "online/AssetManager.h"
#include "online/EquipData.h"
#include "online/UI_BackupServer.h"
#include "online/UI_Login.h"

namespace {

// Sends the game-server requests as routines and passes each reply text to a stored callback. The
// form posts share one path: a send method puts its callback into a member slot, describes the
// request in a PostKind, and PostRoutine waits, sorts out errors and refusals and then calls the
// slot. The GET requests for the update record, announcements, pictures and the backup service
// have routines of their own. When the update record cannot be fetched, the title falls back to
// default tables and the backup service is asked. Both server addresses are process-wide and are
// read when a request is started.
constexpr const char* kDefaultServer = "http://127.0.0.1:8082/quillmarch/";
constexpr const char* kDefaultBackupService = "http://127.0.0.1:8083/";
constexpr const char* kConnectionError = "[FF0000]Connection Error[-]";
constexpr const char* kConnectionErrorOpen = "[FF0000]Connection Error!";
constexpr const char* kChatFailed = "Requst Faild!";
constexpr uint32_t kTimesFailedText = 626;
constexpr int kRandomUrlRange = 10000000;

// A function-local static is built on first use, so the address is valid however early it is asked
// for. The reference lets SetAddress and ResetAddresses write to it.
std::string& ServerAddress() {
  static std::string address = kDefaultServer;
  return address;
}

std::string& BackupAddress() {
  static std::string address = kDefaultBackupService;
  return address;
}

bool SetAddress(std::string& target, std::string url, const char* what) {
  // A refused address leaves the old one in force. The check also rules out an empty string, which
  // back() below needs.
  if (!CorutineInstance::IsWebAddress(url)) {
    engine::Log::Error(std::string(what) + " must be an http:// or https:// address; keeping " + target);
    return false;
  }
  // The request code appends script and folder names directly, so the slash has to be there; an
  // address that already ends in one is kept as it is.
  if (url.back() != '/') url += '/';
  target = std::move(url);
  return true;
}

// The inherit refusals the request layer answers itself, with their message strings.
bool AnsweredInheritRefusal(const std::string& reply) {
  // Zero stands for "not a refusal". The whole reply is compared, so "10" is not mistaken for "1",
  // and longer inherit data falls through to the callback.
  uint32_t text = 0;
  if (reply == "1") text = 742;
  if (reply == "2") text = 765;
  if (reply == "10") text = 840;
  if (text == 0) return false;
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowCommonHint(DataTableManager::GetTableString(text), nullptr);
  return true;
}

// The number of 16-bit text units of UTF-8 text: the length the server checks the upload against.
size_t Utf16Length(const std::string& text) { return engine::Utf16::Utf8ToLe(text).size() / 2; }

}  // namespace

CorutineInstance* CorutineInstance::Inst = nullptr;

CorutineInstance::~CorutineInstance() {
  if (Inst == this) Inst = nullptr;
}

void CorutineInstance::Awake() {
  // The first instance to wake stays the published one. A second does not replace it, and its
  // destructor then leaves the pointer alone.
  if (Inst == nullptr) Inst = this;
}

// Ends with "/" whether it is the default or was set, so callers can append a path directly. The
// reference is to the live string and follows later changes.
const std::string& CorutineInstance::Server() { return ServerAddress(); }

const std::string& CorutineInstance::BackupService() { return BackupAddress(); }

// The option name only serves the error message for a refused address.
bool CorutineInstance::SetServer(std::string url) { return SetAddress(ServerAddress(), std::move(url), "--server"); }

bool CorutineInstance::SetBackupService(std::string url) {
  return SetAddress(BackupAddress(), std::move(url), "--backup-server");
}

void CorutineInstance::ResetAddresses() {
  ServerAddress() = kDefaultServer;
  BackupAddress() = kDefaultBackupService;
}

bool CorutineInstance::IsWebAddress(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (url.size() <= scheme.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size() && same; ++i) same = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
    if (!same) continue;
    const char first = url[scheme.size()];
    // A host must follow; controls and blanks never belong in an address we open.
    if (first == '/' || first == '?' || first == '#') return false;
    for (char c : url) {
      // The unsigned comparison refuses bytes up to and including the space, but lets bytes of
      // 0x80 and above through.
      if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    return true;
  }
  return false;
}

int32_t CorutineInstance::SaveUid() { return GameMain::Inst != nullptr ? GameMain::Inst->saveData.UID : 0; }

void CorutineInstance::Toast(const std::string& text) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowFloatHint(text);
}

void CorutineInstance::BusyIndicator(bool value) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(value);
}

void CorutineInstance::Post(PostKind post) {
  // Switched on before the routine starts, so the indicator is requested before anything is sent.
  if (post.showBusy) BusyIndicator(true);
  StartRoutine(PostRoutine(std::move(post)));
}

// The PostKind is held by value in the routine, which keeps its handlers and slot valid through
// the wait. The form fields are moved out to the request; the script name stays behind for the
// log.
engine::Routine CorutineInstance::PostRoutine(PostKind post) {
  std::shared_ptr<engine::HttpRequest> request = engine::Http::PostForm(Server() + post.script, std::move(post.fields));
  co_await engine::Wait(request);
  // The indicator goes on every way out, so that a failure never leaves it spinning.
  if (post.showBusy || post.hideBusy) BusyIndicator(false);
  // With checkError off, a failed request carries on below and its text reaches the callback like
  // any reply. On the error path the slot is neither called nor emptied.
  if (post.checkError && !request->Error().empty()) {
    engine::Log::Warning(post.script + " failed: " + request->Error());
    if (post.onError) post.onError(request->Error());
    co_return;
  }
  const std::string& reply = request->Text();
  // Logging comes before the refusal check, so a reply that is answered here is logged as well.
  if (post.logReply) post.logReply(reply);
  // A handler that returns true has dealt with the reply itself: the callback is not run and its
  // slot keeps it.
  if (post.answered && post.answered(reply)) co_return;
  // Requests that only report something, such as SendAdcount, name no slot and end here.
  if (post.slot == nullptr) co_return;
  // The callback runs from a copy taken out of its slot first: it may send the same kind again,
  // and that request's callback must survive this one emptying the slot.
  OnRequestCallback callback = this->*post.slot;
  if (post.emptySlot) this->*post.slot = nullptr;
  if (callback) callback(reply);
}

// The callback stays in its slot after the reply, since emptySlot is not set here. The slot is
// read when a reply arrives, so a second send before that replaces the callback for both.
void CorutineInstance::SendRankRequest(int32_t uID, std::string data, int32_t sqlSwitch, OnRequestCallback evn) {
  onRequestCallback = std::move(evn);
  Post({.script = "InsertData.php",
        .fields = {{"uid", std::to_string(uID)}, {"data", std::move(data)}, {"sql_kind", std::to_string(sqlSwitch)}},
        .slot = &CorutineInstance::onRequestCallback});
}

void CorutineInstance::SendGetTimesRequest(int32_t uid, OnRequestCallback callback) {
  onGetTimeCallback = std::move(callback);
  // The designated initializers must follow the order in which PostKind declares its members;
  // members left out keep their defaults.
  Post({.script = "GetTimes.php",
        .fields = {{"uid", std::to_string(uid)}},
        .slot = &CorutineInstance::onGetTimeCallback,
        .emptySlot = true,
        .onError =
            [](const std::string&) {
              if (UI_Common::Inst != nullptr) {
                UI_Common::Inst->ShowCommonHint(DataTableManager::GetTableString(kTimesFailedText), nullptr);
              }
            },
        .logReply = [](const std::string& reply) { engine::Log::Info("SendGetTimes---return :" + reply); }});
}

void CorutineInstance::SendChangePwd(const std::string& oldpwd, const std::string& newpwd, OnRequestCallback callback) {
  onSendChangePwdCallback = std::move(callback);
  Post({.script = "SendChangePwd.php",
        .fields = {{"uid", std::to_string(SaveUid())}, {"old_pwd", oldpwd}, {"new_pwd", newpwd}},
        .slot = &CorutineInstance::onSendChangePwdCallback,
        .emptySlot = true,
        .hideBusy = true,
        .onError = [](const std::string&) { Toast(kConnectionError); }});
}

void CorutineInstance::SendInheritData(int32_t uid, OnRequestCallback callback) {
  onInheritCallback = std::move(callback);
  // Without a game there is no save to send. The callback is already in its slot by then and stays
  // there uncalled.
  if (GameMain::Inst == nullptr) {
    engine::Log::Error("SendInheritData: no game, nothing to upload");
    return;
  }
  const PlayerSaveData& save = GameMain::Inst->saveData;
  std::string data = engine::ToJson(save);
  // Has to be taken before data is moved into the form below. The count is in UTF-16 units: a
  // Chinese character takes three UTF-8 bytes but counts as 1, and a character outside the basic
  // plane takes four bytes and counts as 2.
  const size_t length = Utf16Length(data);
  engine::Log::Info("-------send inherit ---------  Len--" + std::to_string(length));
  Post({.script = "SendInherit.php",
        .fields = {{"uid", std::to_string(uid)},
                   {"password", save.Pwd},
                   {"data", std::move(data)},
                   {"length", std::to_string(length)}},
        .slot = &CorutineInstance::onInheritCallback,
        .emptySlot = true});
}

// The caller's callback does not see the replies "1", "2" and "10"; AnsweredInheritRefusal shows
// their message and ends the request. Other replies that arrive without an error are passed on as
// text.
void CorutineInstance::SendGetInheritData(const std::string& code, OnRequestCallback callback) {
  onGetInheritCallback = std::move(callback);
  Post({.script = "GetInherit.php",
        .fields = {{"code", code}},
        .slot = &CorutineInstance::onGetInheritCallback,
        .emptySlot = true,
        .showBusy = true,
        .onError = [](const std::string&) { Toast(kConnectionError); },
        .answered = AnsweredInheritRefusal});
}

// Identifies the account by the number and password passed in, not by the local save, so data of
// another account can be asked for. Refusals are handled as in SendGetInheritData.
void CorutineInstance::SendGetInheritDataPwd(const std::string& uid, const std::string& pwd,
                                             OnRequestCallback callback) {
  onGetInheritPwdCallback = std::move(callback);
  Post({.script = "GetInheritPwd.php",
        .fields = {{"uid", uid}, {"pwd", pwd}},
        .slot = &CorutineInstance::onGetInheritPwdCallback,
        .emptySlot = true,
        .showBusy = true,
        .onError = [](const std::string&) { Toast(kConnectionError); },
        .answered = AnsweredInheritRefusal});
}

// Sends the caller's coin count along as "oldCoin" and leaves judging the reply to the callback;
// on a connection error only a toast appears.
void CorutineInstance::SendCallSummon(int32_t uid, int32_t oc, OnRequestCallback callback) {
  onSummondCallback = std::move(callback);
  Post({.script = "SendSummond.php",
        .fields = {{"uid", std::to_string(uid)}, {"oldCoin", std::to_string(oc)}},
        .slot = &CorutineInstance::onSummondCallback,
        .emptySlot = true,
        .showBusy = true,
        .onError = [](const std::string&) { Toast(kConnectionError); }});
}

void CorutineInstance::SendCheatReport(int32_t cheaterUid, const std::string& cheaterName, const std::string& reson) {
  // Without a game the report still goes out, with reporter id 0 and an empty name.
  const std::string reporterName = GameMain::Inst != nullptr ? GameMain::Inst->saveData.PlayerName : "";
  Post({.script = "SendReport.php",
        .fields = {{"reporter_id", std::to_string(SaveUid())},
                   {"reporter_name", reporterName},
                   {"cheater_id", std::to_string(cheaterUid)},
                   {"cheater_name", cheaterName},
                   {"discripts", reson}},
        .logReply = [](const std::string& reply) { engine::Log::Info("SendReport.php: " + reply); }});
}

// The uid argument is ignored; the request carries the UID of the save, or 0 without a game.
void CorutineInstance::SendDailyCheck(int32_t, OnRequestCallback callback) {
  onDailyCheckCallback = std::move(callback);
  Post({.script = "LoginReward.php",
        .fields = {{"uid", std::to_string(SaveUid())}},
        .slot = &CorutineInstance::onDailyCheckCallback,
        .emptySlot = true,
        .hideBusy = true,
        .checkError = false});
}

void CorutineInstance::SendGetMessage(OnRequestCallback callback) {
  onGetMessageCallback = std::move(callback);
  const int32_t zone = GameMain::Inst != nullptr ? GameMain::Inst->saveData.LanguageSet : 0;
  Post({.script = "GetMessage.php",
        .fields = {{"uid", std::to_string(SaveUid())}, {"zone", std::to_string(zone)}},
        .slot = &CorutineInstance::onGetMessageCallback,
        .onError =
            [this](const std::string&) {
              // Runs from a copy, because the callback may call SendGetMessage again and so
              // replace the slot while it is still running.
              OnRequestCallback pending = onGetMessageCallback;
              if (pending) pending(kChatFailed);
            }});
}

void CorutineInstance::SendSendMessage(const std::string& msg, OnRequestCallback callback) {
  onSendMessageCallback = std::move(callback);
  // A null pointer marks the absence of a game; name and zone then go out as an empty string and
  // 0.
  const PlayerSaveData* save = GameMain::Inst != nullptr ? &GameMain::Inst->saveData : nullptr;
  Post({.script = "SendMessage.php",
        .fields = {{"uid", std::to_string(SaveUid())},
                   {"name", save != nullptr ? save->PlayerName : ""},
                   {"msg", msg},
                   {"zone", std::to_string(save != nullptr ? save->LanguageSet : 0)}},
        .slot = &CorutineInstance::onSendMessageCallback,
        .onError = [](const std::string&) { Toast(kConnectionErrorOpen); }});
}

void CorutineInstance::SendGetMail(OnRequestCallback callback) {
  onSendGetMailCallback = std::move(callback);
  Post({.script = "GetMail.php",
        .fields = {{"uid", std::to_string(SaveUid())}},
        .slot = &CorutineInstance::onSendGetMailCallback,
        .hideBusy = true,
        .onError = [](const std::string&) { Toast(kConnectionErrorOpen); }});
}

void CorutineInstance::SendReadMail(int32_t mailId, OnRequestCallback callback) {
  onSendReadMailCallback = std::move(callback);
  Post({.script = "ReadMail.php",
        .fields = {{"uid", std::to_string(SaveUid())}, {"mail_id", std::to_string(mailId)}},
        .slot = &CorutineInstance::onSendReadMailCallback,
        .hideBusy = true,
        .onError = [](const std::string&) { Toast(kConnectionErrorOpen); }});
}

// The save's password goes along as "code". No one waits for the reply, which is only logged.
void CorutineInstance::SendAdcount(const std::string& tp) {
  const std::string code = GameMain::Inst != nullptr ? GameMain::Inst->saveData.Pwd : "";
  Post({.script = "AdCount.php",
        .fields = {{"uid", std::to_string(SaveUid())}, {"code", code}, {"type", tp}},
        .logReply = [](const std::string& reply) { engine::Log::Warning("AdCount.php: " + reply); }});
}

void CorutineInstance::SendCheckUpdateInfo(OnRequestCallback callback) {
  // The slot must be filled before the routine starts, since the routine also reads it as the sign
  // that the record is still wanted.
  onGetInfoCallback = std::move(callback);
  engine::Log::Info("----CheckUpdateInfo----");
  StartRoutine(CheckUpdateInfoRoutine());
}

// On success the text goes to the callback and the routine ends. On failure it reports the error,
// has the title load default tables and then asks the backup service; no callback runs in that
// case.
engine::Routine CorutineInstance::CheckUpdateInfoRoutine() {
  std::shared_ptr<engine::HttpRequest> request = engine::Http::Get(Server() + "update_info.xml" + RandomUrlParam());
  co_await engine::Wait(request);
  if (request->Error().empty()) {
    OnRequestCallback callback = std::move(onGetInfoCallback);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly.
    // This happens before the call, so the callback may start a new check and have its own slot
    // survive.
    onGetInfoCallback = nullptr;
    if (callback) callback(request->Text());
    co_return;
  }
  engine::Log::Warning("update_info.xml failed: " + request->Error());
  // An empty slot means the title gave up on this record (it closed or cancelled); its tables are
  // no longer ours to reload, so a late failure leaves the running game alone.
  if (!onGetInfoCallback || UI_Login::Inst == nullptr) co_return;
  Toast(kConnectionError);
  // The title's flag chooses which default set is loaded: the tables from the resources or the
  // local ones.
  if (UI_Login::Inst->LoadResourceFlag) {
    UI_Login::Inst->LoadTableFromResourcesDefault();
  } else {
    UI_Login::Inst->LoadTableFromLocalDefault();
  }
  CheckBackUpService();
}

std::string CorutineInstance::LanguageFolder(int32_t languageSet) {
  // The order is the meaning of LanguageSet: 0 is Tw, 1 Jp, 2 En, 3 Cn and 4 Kn. Inserting a
  // folder in the middle would shift the languages after it.
  static constexpr const char* kFolders[] = {"Tw", "Jp", "En", "Cn", "Kn"};
  // Both ends are checked because the number comes from save data; -1 and 5 both give Tw.
  if (languageSet < 0 || languageSet >= static_cast<int32_t>(std::size(kFolders))) {
    engine::Log::Warning("no announcement folder for language " + std::to_string(languageSet) + "; using Tw");
    return kFolders[0];
  }
  return kFolders[languageSet];
}

void CorutineInstance::SendCheckAnnounce() { StartRoutine(CheckAnnounceRoutine()); }

engine::Routine CorutineInstance::CheckAnnounceRoutine() {
  const bool tervik = GameMain::Inst != nullptr && GameMain::Inst->platform == GameMain::D_Platform::Tervik;
  const int32_t language = GameMain::Inst != nullptr ? GameMain::Inst->saveData.LanguageSet : 0;
  // On Tervik the folder is "Tk" whatever the language setting says.
  const std::string folder = tervik ? std::string("Tk") : LanguageFolder(language);
  std::shared_ptr<engine::HttpRequest> request =
      engine::Http::Get(Server() + "Announce/" + folder + "/Announce_info.xml" + RandomUrlParam());
  co_await engine::Wait(request);
  if (!request->Error().empty()) {
    engine::Log::Warning("Announce_info.xml failed: " + request->Error());
    Toast(kConnectionError);
    co_return;
  }
  std::optional<AnnounceInfo> info = DataUtility::XMLDeserializeObject<AnnounceInfo>(request->Text(), "AnnounceInfo");
  // A record that cannot be read and one whose Flag is off are treated alike: there is nothing to
  // announce.
  if (!info || !info->Flag) co_return;
  Pending::NotBuiltYet("AnnounceProcess.Show");
}

// One request serves two routines: the manager's stores the picture in the cache, the widget's
// shows it. Caching therefore goes on even if the widget is destroyed meanwhile. The cache is not
// looked at first, so each call asks the server.
void CorutineInstance::LoadTextureFromServer(const std::string& file_name, engine::Texture* widget) {
  const std::string url = Server() + "Texture/" + file_name + ".png";
  engine::Log::Info("GachaTexture from server : " + url);
  std::shared_ptr<engine::HttpRequest> request = engine::Http::Get(url);
  StartRoutine(TextureRoutine(file_name, request));
  if (widget != nullptr) widget->StartRoutine(ShowOnWidget(request, widget, file_name));
}

engine::Routine CorutineInstance::ShowOnWidget(std::shared_ptr<engine::HttpRequest> request, engine::Texture* widget,
                                               std::string fileName) {
  co_await engine::Wait(request);
  // On failure the widget and its node are left as they were; TextureRoutine logs the reason.
  if (!request->Error().empty()) co_return;
  TextureAsset::FromBytes(fileName, request->Bytes())->ShowOn(*widget);
  // The node is activated only after the picture is set, so a hidden widget does not appear
  // without it.
  widget->GetNode()->SetActive(true);
}

engine::Routine CorutineInstance::TextureRoutine(std::string fileName, std::shared_ptr<engine::HttpRequest> request) {
  co_await engine::Wait(request);
  if (!request->Error().empty()) {
    engine::Log::Warning("GachaTexture " + fileName + ": " + request->Error());
    co_return;
  }
  // The first picture stored under a name stays; a later download of the same name does not
  // replace it. Without an asset manager there is nowhere to keep it and it is dropped.
  if (AssetManager::Inst != nullptr && !AssetManager::Inst->GachaTexture.contains(fileName)) {
    AssetManager::Inst->GachaTexture[fileName] = TextureAsset::FromBytes(fileName, request->Bytes());
  }
}

void CorutineInstance::CheckBackUpService() { StartRoutine(CheckBackUpServiceRoutine()); }

engine::Routine CorutineInstance::CheckBackUpServiceRoutine() {
  std::shared_ptr<engine::HttpRequest> request =
      engine::Http::Get(BackupService() + "quillmarch/BackupService/flag" + RandomUrlParam());
  co_await engine::Wait(request);
  engine::Log::Info("CheckBackUpService -- Flag:" + request->Text());
  // Only a reply of exactly "1" counts as the flag being on. Any other text, like a failed
  // request, ends the check without a message to the player.
  if (!request->Error().empty() || request->Text() != "1") co_return;
  // Waits for the announcement inside this routine rather than starting a second one, so both
  // belong to one run.
  co_await BackUpAnnounce();
}

void CorutineInstance::SendBackUpAnnounce() { StartRoutine(BackUpAnnounce()); }

// Reached from the flag check and directly from SendBackUpAnnounce, which skips the flag. The test
// for a live title therefore sits here, where both ways pass.
engine::Routine CorutineInstance::BackUpAnnounce() {
  const int32_t language = GameMain::Inst != nullptr ? GameMain::Inst->saveData.LanguageSet : 0;
  std::shared_ptr<engine::HttpRequest> request = engine::Http::Get(
      BackupService() + "quillmarch/BackupService/Announce/" + LanguageFolder(language) + "/Announce_info.xml" +
      RandomUrlParam());
  co_await engine::Wait(request);
  engine::Log::Info("CheckBackUpService -- Flag:" + request->Text());
  // The backup notice downloads tables into the title; once the title is gone it has nothing to serve.
  if (GameMain::Inst == nullptr || UI_Login::Inst == nullptr || !UI_Login::Inst->IsActiveAndEnabled()) {
    engine::Log::Info("backup announcement after the title closed; ignored");
    co_return;
  }
  std::optional<AnnounceInfo> info;
  // After a failed request or an unreadable record info stays empty, yet the notice is still
  // opened and has to handle that.
  if (request->Error().empty()) info = DataUtility::XMLDeserializeObject<AnnounceInfo>(request->Text(), "AnnounceInfo");
  engine::Node* screen = GameMain::Inst->LoadUIPrefab(UIMember::UI_BackupServer);
  // The screen may be missing or lack the component; both give null and end in the same error.
  UI_BackupServer* notice = screen != nullptr ? screen->GetComponent<UI_BackupServer>() : nullptr;
  if (notice == nullptr) {
    engine::Log::Error("the backup notice has no UI_BackupServer");
    co_return;
  }
  notice->Show(info);
}

// Fills the save record with the current equipment, success rate, version and platform, and
// returns it as JSON. It is more than a getter: it saves the game and changes saveData in place.
std::string CorutineInstance::PlayerDataPack() {
  if (GameMain::Inst == nullptr) {
    engine::Log::Error("PlayerDataPack: no game");
    return "";
  }
  GameMain& game = *GameMain::Inst;
  game.Save();
  EquipData equip;
  // Copies one equipped item into the output fields. A slot with uid 0, or a uid not found in the
  // item pack, leaves them at their EquipData defaults.
  auto copySlot = [&game](uint64_t uid, uint16_t& id, uint8_t& enhance, uint16_t& bonus) {
    if (uid == 0) return;
    if (const ItemUnit* item = game.ItemPack.Find(uid)) {
      id = item->ID();
      bonus = item->Ability.BonusRate;
      enhance = item->EnhanceValue();
    }
  };
  copySlot(game.playerUnit.Equip_Hand(), equip.WeaponID, equip.WeaponEnhance, equip.WeaponBonus);
  copySlot(game.playerUnit.Equip_Head(), equip.HeadID, equip.HeadEnhance, equip.HeadBonus);
  copySlot(game.playerUnit.Equip_Acce2(), equip.AccessoryID, equip.AccessoryEnhance, equip.AccessoryBonus);

  PlayerSaveData& save = game.saveData;
  // Computed once and stored twice, as text in Rate and as a number in Eva, so the two cannot
  // disagree.
  const float rate = game.GetSuccedRate();
  save.Rate = GameMain::GetSuccedRateStr(rate);
  save.Eva = rate;
  save.version = game.Version;
  save.Head = save.GetHeadStr();
  save.playerEquip = equip;
  switch (game.platform) {
    case GameMain::D_Platform::Brolla: save.Dervice = "Brolla"; break;
    case GameMain::D_Platform::Tervik: save.Dervice = "Tervik"; break;
    // Any platform other than the two named above is reported as "Android".
    default: save.Dervice = "Android"; break;
  }
  return engine::ToJson(save);
}

// A changing number makes each address differ, so that a cache does not answer with an older copy.
// The numbers run from 0 to 9999999.
std::string CorutineInstance::RandomUrlParam() { return "?p=" + std::to_string(engine::Random::Range(0, kRandomUrlRange)); }

void CorutineInstance::TimeWaitEvent(std::function<void()> callback, float timeDelay) {
  StartRoutine(WaitRoutine(std::move(callback), timeDelay));
}

// Runs on this component and owns its callback, so the caller need not keep anything alive during
// the delay. An empty callback is allowed and just lets the time pass.
engine::Routine CorutineInstance::WaitRoutine(std::function<void()> callback, float timeDelay) {
  co_await engine::Seconds(timeDelay);
  if (callback) callback();
}

void CorutineInstance::NotificationMessage(const std::string&, int32_t, bool) {}

void CorutineInstance::NotificationMessage(const std::string&, const std::string&, int32_t) {}

void CorutineInstance::NotificationMessage(const std::string&, const engine::LocalDateTime&, bool) {}

void CorutineInstance::CleanNotification() { StartRoutine(OneFrameRoutine()); }

void CorutineInstance::CancelLocalNotification(const std::string&) {}

engine::Routine CorutineInstance::OneFrameRoutine() { co_await engine::NextFrame(); }

void CorutineInstance::Register() { engine::Templates::RegisterComponent<CorutineInstance>("CorutineInstance"); }
