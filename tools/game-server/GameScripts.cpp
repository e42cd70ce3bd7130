// The scripts' rules: strict field checks, the player's own data only, and short code replies on refusal.
#include "tools/game-server/GameScripts.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <utility>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "tools/game-server/Credentials.h"
#include "tools/game-server/MailReply.h"
#include "tools/game-server/RankingBuilder.h"
#include "tools/game-server/SaveSummary.h"
#include "tools/game-server/TextRules.h"

namespace gameserver {

namespace {

constexpr int64_t kTicksPerMinute = 60 * engine::Clock::kTicksPerSecond;
constexpr int kLanguageZones = 5;
// The key under which every failed inheritance attempt is counted against the global budget.
constexpr std::string_view kInheritBudgetKey = "inherit";

const std::string* Find(const FormParser::Fields& form, std::string_view name) {
  const auto found = form.find(name);
  return found == form.end() ? nullptr : &found->second;
}

std::optional<int64_t> Count(const FormParser::Fields& form, std::string_view name, int64_t max = INT32_MAX) {
  const std::string* text = Find(form, name);
  return text ? TextRules::ParseCount(*text, max) : std::nullopt;
}

// A text the server will store and show: UTF-8, within the length, free of the characters the game refuses.
bool IsShowable(const std::string* text, size_t maxUnits) {
  if (!text || text->empty() || TextRules::HasRefusedCharacter(*text)) return false;
  const auto units = TextRules::Utf16Length(*text);
  return units && *units <= maxUnits;
}

// A text the server only stores: UTF-8 within the length.
bool FitsText(const std::string* text, size_t maxUnits) {
  const auto units = text ? TextRules::Utf16Length(*text) : std::nullopt;
  return units && *units <= maxUnits;
}

std::string AddressKey(std::string_view address) { return "addr:" + std::string(address); }

std::string UidKey(int32_t uid) { return "uid:" + std::to_string(uid); }

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

GameScripts::GameScripts(GameServerDb& db, NowTicks now)
    : db_(db),
      now_(std::move(now)),
      limiter_(kMaxFailures, kFailureWindowTicks),
      inheritBudget_(kMaxInheritFailuresPerMinute, kTicksPerMinute) {}

GameScripts::Handler GameScripts::HandlerOf(std::string_view script) {
  static constexpr std::array<std::pair<std::string_view, Handler>, 14> kScripts = {{
      {"InsertData.php", &GameScripts::InsertData},
      {"GetTimes.php", &GameScripts::GetTimes},
      {"SendInherit.php", &GameScripts::SendInherit},
      {"GetInherit.php", &GameScripts::GetInherit},
      {"GetInheritPwd.php", &GameScripts::GetInheritPwd},
      {"SendChangePwd.php", &GameScripts::SendChangePwd},
      {"SendSummond.php", &GameScripts::SendSummond},
      {"SendReport.php", &GameScripts::SendReport},
      {"LoginReward.php", &GameScripts::LoginReward},
      {"GetMessage.php", &GameScripts::GetMessage},
      {"SendMessage.php", &GameScripts::SendMessage},
      {"GetMail.php", &GameScripts::GetMail},
      {"ReadMail.php", &GameScripts::ReadMail},
      {"AdCount.php", &GameScripts::AdCount},
  }};
  for (const auto& [name, handler] : kScripts) {
    if (name == script) return handler;
  }
  return nullptr;
}

std::optional<std::string> GameScripts::Answer(std::string_view script, const Fields& form, std::string_view address,
                                               std::unique_lock<std::mutex>& lock) {
  const Handler handler = HandlerOf(script);
  if (!handler) return std::nullopt;
  return (this->*handler)(Request{form, address, script, lock});
}

std::optional<int32_t> GameScripts::KnownUid(const Fields& form, const char* name) {
  const auto uid = Count(form, name);
  if (!uid || *uid == 0 || !db_.Exists(static_cast<int32_t>(*uid))) return std::nullopt;
  return static_cast<int32_t>(*uid);
}

GameScripts::Check GameScripts::CheckPassword(const Request& request, int32_t uid, std::string_view given, Keys keys) {
  if (Blocked(keys)) return Check::Blocked;
  bool right = false;
  if (const auto stored = db_.Password(uid)) {
    const int64_t start = now_();
    for (const std::string& key : keys) LimiterOf(key).Fail(key, start);
    request.lock.unlock();
    const bool verified = Credentials::Verify(given, *stored);
    request.lock.lock();
    for (const std::string& key : keys) LimiterOf(key).Forgive(key, start);
    // A password changed while this one was hashed is checked against the old one, which no longer counts.
    right = verified && db_.Password(uid) == stored;
  } else {
    const auto code = db_.Code(uid);
    right = code && code->size() == given.size() && CRYPTO_memcmp(code->data(), given.data(), given.size()) == 0;
  }
  if (right) return Check::Right;
  Fail(request, keys);
  return Check::Wrong;
}

std::optional<Credentials::PasswordHash> GameScripts::HashUnlocked(const Request& request, std::string_view password) {
  request.lock.unlock();
  auto hash = Credentials::Hash(password);
  request.lock.lock();
  if (!hash) engine::Log::Error("game-server: a password could not be hashed");
  return hash;
}

RateLimiter& GameScripts::LimiterOf(std::string_view key) {
  return key == kInheritBudgetKey ? inheritBudget_ : limiter_;
}

bool GameScripts::Blocked(Keys keys) {
  const int64_t now = now_();
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& key) { return LimiterOf(key).Blocked(key, now); });
}

void GameScripts::Fail(const Request& request, Keys keys) {
  const int64_t now = now_();
  for (const std::string& key : keys) LimiterOf(key).Fail(key, now);
  engine::Log::Warning("game-server: " + std::string(request.script) + " refused a wrong code or password");
}

void GameScripts::Visit(int32_t uid) { db_.SetLastVisit(uid, now_()); }

std::optional<std::string> GameScripts::CodeOf(int32_t uid) {
  if (auto code = db_.Code(uid)) return code;
  // A fresh code may already belong to someone else; drawing again is cheaper than telling players apart.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const auto code = Credentials::NewCode();
    if (!code) return std::nullopt;
    if (!db_.UidOfCode(*code) && db_.SetCode(uid, *code)) return code;
  }
  engine::Log::Error("game-server: no free inherit code found");
  return std::nullopt;
}

// Ranking upload: stores the ranking row of the save and answers the list. A player with id 0 is new and gets
// an id here; the save's own UID must be the uid sent, so one player's upload never lands on another's row.
std::string GameScripts::InsertData(const Request& request) {
  const Fields& form = request.form;
  const auto uid = Count(form, "uid");
  const auto kind = Count(form, "sql_kind", 3);
  const std::string* data = Find(form, "data");
  if (!uid || !kind || !data) return "0";
  const auto save = SaveSummary::Read(*data);
  if (!save || save->UID != *uid) {
    engine::Log::Warning("game-server: InsertData.php refused a save that is not the sender's");
    return "0";
  }
  int32_t id = static_cast<int32_t>(*uid);
  if (!db_.Begin()) return "0";
  if (id == 0) {
    const auto created = db_.CreatePlayer();
    if (!created) {
      db_.Rollback();
      return "0";
    }
    id = *created;
  } else if (!db_.Exists(id)) {
    db_.Rollback();
    return "0";
  }
  if (!db_.StoreRanking(RankingBuilder::RowOf(id, *save), save->Money) || !db_.Commit()) {
    db_.Rollback();
    return "0";
  }
  return RankingBuilder::Reply(db_, static_cast<GameServerDb::RankKind>(*kind), id);
}

// Minutes since the player's last request; the ranking upload does not count as a visit because the game sends
// it at start-up just before asking for these minutes.
std::string GameScripts::GetTimes(const Request& request) {
  const Fields& form = request.form;
  const auto uid = KnownUid(form);
  if (!uid) return "0";
  const int64_t now = now_();
  const auto last = db_.LastVisit(*uid);
  db_.SetLastVisit(*uid, now);
  if (!last || now <= *last) return "0";
  return std::to_string(std::min<int64_t>((now - *last) / kTicksPerMinute, INT32_MAX));
}

// Inherit upload: keeps the save byte for byte and answers the player's inherit code. Once the player has set a
// password, only an upload that carries it may replace the save.
std::string GameScripts::SendInherit(const Request& request) {
  const Fields& form = request.form;
  const std::string* password = Find(form, "password");
  const std::string* data = Find(form, "data");
  const auto length = Count(form, "length");
  if (!Find(form, "uid") || !password || !data || !length) return "2";
  const auto uid = KnownUid(form);
  if (!uid) return "1";
  const auto units = TextRules::Utf16Length(*data);
  const auto save = units && *units == static_cast<size_t>(*length) ? SaveSummary::Read(*data) : std::nullopt;
  if (!save || save->UID != *uid) {
    engine::Log::Warning("game-server: SendInherit.php refused a save that is cut short or not the sender's");
    return "2";
  }
  if (db_.Password(*uid) &&
      CheckPassword(request, *uid, *password, {AddressKey(request.address), UidKey(*uid)}) != Check::Right) {
    return "3";
  }
  if (!db_.Begin()) return "2";
  const auto code = CodeOf(*uid);
  if (!code || !db_.StoreSave(*uid, *data) || !db_.StoreRanking(RankingBuilder::RowOf(*uid, *save), save->Money) ||
      !db_.Commit()) {
    db_.Rollback();
    return "2";
  }
  Visit(*uid);
  return *code;
}

// Inherit by code: "10" a code that cannot be one, "1" no such code (or too many failures), "2" no save stored.
std::string GameScripts::GetInherit(const Request& request) {
  const Fields& form = request.form;
  const std::string* typed = Find(form, "code");
  const std::string addressKey = AddressKey(request.address);
  const std::string code = typed ? Upper(*typed) : std::string();
  const std::string codeKey = "code:" + code;
  const std::string budgetKey(kInheritBudgetKey);
  if (Blocked({addressKey, codeKey, budgetKey})) return "1";
  if (code.size() != Credentials::kCodeLength) {
    Fail(request, {addressKey, budgetKey});
    return "10";
  }
  const auto uid = db_.UidOfCode(code);
  if (!uid) {
    Fail(request, {addressKey, codeKey, budgetKey});
    return "1";
  }
  const auto save = db_.Save(*uid);
  return save ? *save : "2";
}

// Inherit by id and password: the same replies as by code.
std::string GameScripts::GetInheritPwd(const Request& request) {
  const Fields& form = request.form;
  const std::string* typedUid = Find(form, "uid");
  const std::string* pwd = Find(form, "pwd");
  const std::string addressKey = AddressKey(request.address);
  const std::string uidKey = "uid:" + (typedUid ? *typedUid : std::string());
  const std::string budgetKey(kInheritBudgetKey);
  if (Blocked({addressKey, uidKey, budgetKey})) return "1";
  if (!typedUid || !pwd || !TextRules::IsAlnum(*typedUid, 10) || !TextRules::IsAlnum(*pwd, 6)) {
    Fail(request, {addressKey, budgetKey});
    return "10";
  }
  const auto uid = KnownUid(form);
  if (!uid) {
    Fail(request, {addressKey, uidKey, budgetKey});
    return "1";
  }
  if (CheckPassword(request, *uid, *pwd, {addressKey, uidKey, budgetKey}) != Check::Right) return "1";
  const auto save = db_.Save(*uid);
  return save ? *save : "2";
}

// Password change: "3" no such account, "1" a wrong old password, else the new password. Until a password is
// set, the inherit code stands as the old one, as the game fills it in.
std::string GameScripts::SendChangePwd(const Request& request) {
  const Fields& form = request.form;
  const std::string* oldPwd = Find(form, "old_pwd");
  const std::string* newPwd = Find(form, "new_pwd");
  if (!Count(form, "uid") || !oldPwd || !newPwd || !TextRules::IsAlnum(*oldPwd, 6) ||
      !TextRules::IsAlnum(*newPwd, 6)) {
    return "0";
  }
  const auto uid = KnownUid(form);
  if (!uid) return "3";
  const std::string addressKey = AddressKey(request.address);
  const std::string uidKey = UidKey(*uid);
  if (Blocked({addressKey, uidKey})) return "1";
  // The new hash is made first, so that nothing can change the password between the check and the change.
  const auto hash = HashUnlocked(request, *newPwd);
  if (!hash) return "0";
  if (CheckPassword(request, *uid, *oldPwd, {addressKey, uidKey}) != Check::Right) return "1";
  if (!db_.SetPassword(*uid, *hash)) return "0";
  Visit(*uid);
  return *newPwd;
}

std::string GameScripts::SendSummond(const Request& request) {
  const Fields& form = request.form;
  const auto uid = KnownUid(form);
  const auto oldCoin = Count(form, "oldCoin");
  if (!uid || !oldCoin || !db_.AddSummon(*uid, *oldCoin, now_())) return "0";
  Visit(*uid);
  return "1";
}

std::string GameScripts::SendReport(const Request& request) {
  const Fields& form = request.form;
  const auto reporter = Count(form, "reporter_id");
  const auto cheater = KnownUid(form, "cheater_id");
  const std::string* reporterName = Find(form, "reporter_name");
  const std::string* cheaterName = Find(form, "cheater_name");
  const std::string* reason = Find(form, "discripts");
  if (!reporter || !cheater || !FitsText(reporterName, kMaxName) || !FitsText(cheaterName, kMaxName) ||
      !FitsText(reason, kMaxReason) || reason->empty()) {
    return "0";
  }
  if (!db_.AddReport(*reporter, *reporterName, *cheater, *cheaterName, *reason, now_())) return "0";
  return "1";
}

// Login days: each local day on which the player asks counts once.
std::string GameScripts::LoginReward(const Request& request) {
  const Fields& form = request.form;
  const auto uid = KnownUid(form);
  if (!uid) return "0";
  const auto days = db_.CountLoginDay(*uid, now_() / engine::Clock::kTicksPerDay);
  if (!days) return "0";
  Visit(*uid);
  return std::to_string(*days);
}

// The chat of a language zone, oldest line first, each "[56C0FF]name[-] : message".
std::string GameScripts::GetMessage(const Request& request) {
  const Fields& form = request.form;
  const auto uid = Count(form, "uid");
  const auto zone = Count(form, "zone", kLanguageZones - 1);
  if (!uid || !zone) return "0";
  if (const auto known = KnownUid(form)) Visit(*known);
  std::string text;
  for (const auto& line : db_.Chat(static_cast<int>(*zone), kChatLinesShown)) {
    if (!text.empty()) text += '\n';
    text += "[56C0FF]" + line.name + "[-] : " + line.msg;
  }
  return text;
}

// Chat post: "1" posted, "7" the sender is banned, "8" no such account, "0" a message the game would not send.
std::string GameScripts::SendMessage(const Request& request) {
  const Fields& form = request.form;
  const std::string* name = Find(form, "name");
  const std::string* msg = Find(form, "msg");
  const auto zone = Count(form, "zone", kLanguageZones - 1);
  if (!Count(form, "uid") || !zone || !IsShowable(name, kMaxName) || !IsShowable(msg, kMaxMessage)) return "0";
  const auto uid = KnownUid(form);
  if (!uid) return "8";
  if (db_.Banned(*uid)) return "7";
  if (!db_.AddChat(static_cast<int>(*zone), *uid, *name, *msg, now_())) return "0";
  Visit(*uid);
  return "1";
}

std::string GameScripts::GetMail(const Request& request) {
  const Fields& form = request.form;
  const auto uid = KnownUid(form);
  if (!uid) return "0";
  Visit(*uid);
  MailReply reply;
  reply.mail = db_.Mail(*uid);
  return engine::ToJson(reply);
}

// Taking a mail: "0" granted, "1" no such untaken mail of this player, "2" a malformed request or account.
std::string GameScripts::ReadMail(const Request& request) {
  const Fields& form = request.form;
  const auto uid = KnownUid(form);
  const auto mailId = Count(form, "mail_id");
  if (!uid || !mailId) return "2";
  Visit(*uid);
  return db_.TakeMail(*uid, *mailId) ? "0" : "1";
}

// Ad-view count: "1" counted, "3" a code that is not the player's password, "0" a malformed request.
std::string GameScripts::AdCount(const Request& request) {
  const Fields& form = request.form;
  const auto uid = KnownUid(form);
  const std::string* code = Find(form, "code");
  const std::string* type = Find(form, "type");
  if (!uid || !code || !IsShowable(type, kMaxAdType)) return "0";
  if (db_.Password(*uid) &&
      CheckPassword(request, *uid, *code, {AddressKey(request.address), UidKey(*uid)}) != Check::Right) {
    return "3";
  }
  if (!db_.AddAdView(*uid, *type)) return "0";
  Visit(*uid);
  return "1";
}

}  // namespace gameserver
