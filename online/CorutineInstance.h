// The one object through which the game talks to its game server: every request, its callback slot and its failure reaction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/HttpRequest.h"
#include "engine/Routine.h"

namespace engine {
class Texture;
}

// Every Send… call stores its callback in the slot of its kind (replacing what was there) and starts
// one routine on this component; the reply text reaches whatever callback the slot holds when the
// reply arrives. Kinds marked "emptied" drop their slot after the callback ran. A screen that may
// close before its reply arrives wraps its callback in a ReplyGuard (online/ReplyGuard.h).
// A failed update-record request reloads the title's tables (UI_Login::Inst: LoadResourceFlag,
// LoadTableFromResourcesDefault(), LoadTableFromLocalDefault()) only while its slot still holds a
// callback, and the backup announcement opens the screen UIMember::UI_BackupServer and calls its
// UI_BackupServer::Show(const std::optional<AnnounceInfo>&) only while the title is active.
class CorutineInstance : public engine::Component {
 public:
  ENGINE_COMPONENT(CorutineInstance)
  // Receives the raw reply text of a server request.
  using OnRequestCallback = std::function<void(const std::string&)>;

  // The single request host: set when the first one wakes; a second copy does not replace it.
  static CorutineInstance* Inst;
  ~CorutineInstance() override;

  // Publishes the request host as soon as it is created.
  void Awake() override;

  // Base address of the game server, ending with "/" (script and file names are appended to it).
  static const std::string& Server();
  // Base address of the backup host, ending with "/".
  static const std::string& BackupService();
  // Sets the game server's base address (option --server); false (logged, old value kept) unless it is http(s).
  static bool SetServer(std::string url);
  // Sets the backup host's base address (option --backup-server); false (logged, old value kept) unless http(s).
  static bool SetBackupService(std::string url);
  // Puts both base addresses back to their built-in values (tests).
  static void ResetAddresses();
  // Whether a text is an http:// or https:// address with a host: the only links the game opens or asks.
  static bool IsWebAddress(std::string_view url);

  // The callback slots, one per request kind.
  OnRequestCallback onRequestCallback;        // ranking upload and query; kept
  OnRequestCallback onGetTimeCallback;        // minutes away; emptied
  OnRequestCallback onGetInfoCallback;        // update record; emptied on success, kept on failure
  OnRequestCallback onInheritCallback;        // inherit upload; emptied
  OnRequestCallback onGetInheritCallback;     // inherited save by code; emptied
  OnRequestCallback onGetInheritPwdCallback;  // inherited save by id and password; emptied
  OnRequestCallback onSummondCallback;        // summon report; emptied
  OnRequestCallback onDailyCheckCallback;     // login-day count; emptied
  OnRequestCallback onGetMessageCallback;     // chat text; kept
  OnRequestCallback onSendMessageCallback;    // chat post; kept
  OnRequestCallback onSendGetMailCallback;    // mail list; kept
  OnRequestCallback onSendReadMailCallback;   // take one mail; kept
  OnRequestCallback onSendChangePwdCallback;  // password change; emptied

  // Uploads the ranking record (data = PlayerDataPack()) and asks for list kind sqlSwitch (0 main, 1 evaluation, 2 ban, 3 ad).
  void SendRankRequest(int32_t uID, std::string data, int32_t sqlSwitch, OnRequestCallback evn);
  // Asks for the minutes since the last visit; a failure shows a message box and runs no callback.
  void SendGetTimesRequest(int32_t uid, OnRequestCallback callback);
  // Changes the inheritance password; the busy indicator is hidden at completion.
  void SendChangePwd(const std::string& oldpwd, const std::string& newpwd, OnRequestCallback callback);
  // Uploads the whole save for inheritance; without a callback it is the automatic backup.
  void SendInheritData(int32_t uid, OnRequestCallback callback);
  // Fetches an inherited save by inherit code; the refusals "1", "2", "10" are answered here, not passed on.
  void SendGetInheritData(const std::string& code, OnRequestCallback callback);
  // Fetches an inherited save by typed player id and password; refusals as SendGetInheritData.
  void SendGetInheritDataPwd(const std::string& uid, const std::string& pwd, OnRequestCallback callback);
  // Reports a summon before old coins are spent (oc = old coins before the spend); only success runs the callback.
  void SendCallSummon(int32_t uid, int32_t oc, OnRequestCallback callback);
  // Reports a ranked player (its id and name from the ranking row) with the typed reason; the reply is only logged.
  void SendCheatReport(int32_t cheaterUid, const std::string& cheaterName, const std::string& reson);
  // Asks for the login-day count of the save's UID (the uid argument is not sent); no error check.
  void SendDailyCheck(int32_t uid, OnRequestCallback callback);
  // Asks for the chat text of the save's language; a failure hands "Requst Faild!" to the callback.
  void SendGetMessage(OnRequestCallback callback);
  // Posts a chat line under the save's name and language.
  void SendSendMessage(const std::string& msg, OnRequestCallback callback);
  // Asks for the player's mail.
  void SendGetMail(OnRequestCallback callback);
  // Takes one mail's attachment.
  void SendReadMail(int32_t mailId, OnRequestCallback callback);
  // Counts one ad view of type tp; the reply is only logged.
  void SendAdcount(const std::string& tp);

  // Fetches the update record; a failure toasts, reloads the title's tables and asks the backup host.
  void SendCheckUpdateInfo(OnRequestCallback callback);
  // Fetches the announcement record and opens its board when the record's Flag is set.
  void SendCheckAnnounce();
  // Downloads the gacha picture Server + "Texture/" + file_name + ".png", caches it and shows it on the widget (may be null).
  void LoadTextureFromServer(const std::string& file_name, engine::Texture* widget);
  // Asks the backup host whether its service is on; "1" starts the backup announcement.
  void CheckBackUpService();
  // Fetches the backup announcement and opens the backup notice with it.
  void SendBackUpAnnounce();

  // Saves, fills the upload fields of the save (equipment, grade, score, version, target, portrait) and returns its JSON.
  std::string PlayerDataPack();
  // The cache buster "?p=" followed by a random number 0..9999999.
  static std::string RandomUrlParam();
  // Runs the callback once after timeDelay seconds of frame time.
  void TimeWaitEvent(std::function<void()> callback, float timeDelay);

  // Local reminder hooks: they accept their arguments and schedule, clear or cancel nothing.
  void NotificationMessage(const std::string& message, int32_t min, bool isRepeatDay);
  void NotificationMessage(const std::string& key, const std::string& message, int32_t min);
  void NotificationMessage(const std::string& message, const engine::LocalDateTime& newDate, bool isRepeatDay);
  void CleanNotification();
  void CancelLocalNotification(const std::string& key);

  // The announcement folder of a language: 0 "Tw", 1 "Jp", 2 "En", 3 "Cn", 4 "Kn" (anything else "Tw", logged).
  static std::string LanguageFolder(int32_t languageSet);

  // Makes the class known to templates.
  static void Register();

 private:
  // How one posted kind behaves around its reply.
  struct PostKind {
    std::string script = {};
    engine::HttpFields fields = {};
    OnRequestCallback CorutineInstance::*slot = nullptr;  // none: the reply is only logged
    bool emptySlot = false;                               // the slot is emptied when its callback runs
    bool showBusy = false;                                // busy indicator shown when sent
    bool hideBusy = false;                                // busy indicator hidden at completion
    bool checkError = true;                               // false: the reply text is passed on even after an error
    std::function<void(const std::string& error)> onError = nullptr;
    std::function<bool(const std::string& reply)> answered = nullptr;  // true: answered here, no callback
    std::function<void(const std::string& reply)> logReply = nullptr;  // the reply's log line, where logged
  };

  void Post(PostKind post);
  engine::Routine PostRoutine(PostKind post);
  engine::Routine CheckUpdateInfoRoutine();
  engine::Routine CheckAnnounceRoutine();
  engine::Routine TextureRoutine(std::string fileName, std::shared_ptr<engine::HttpRequest> request);
  // Runs on the widget itself, so that a widget destroyed before the reply is never touched.
  static engine::Routine ShowOnWidget(std::shared_ptr<engine::HttpRequest> request, engine::Texture* widget,
                                      std::string fileName);
  engine::Routine CheckBackUpServiceRoutine();
  engine::Routine BackUpAnnounce();
  engine::Routine WaitRoutine(std::function<void()> callback, float timeDelay);
  engine::Routine OneFrameRoutine();
  // The save's UID, 0 without a game.
  static int32_t SaveUid();
  static void Toast(const std::string& text);
  static void BusyIndicator(bool value);
};
