// The fourteen server scripts: each reads its form fields and answers with the text the game decodes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "tools/game-server/Credentials.h"
#include "tools/game-server/FormParser.h"
#include "tools/game-server/GameServerDb.h"
#include "tools/game-server/RateLimiter.h"

namespace gameserver {

class GameScripts {
 public:
  using Fields = FormParser::Fields;
  // The server's clock: local ticks of 100 ns, as engine::Clock counts them.
  using NowTicks = std::function<int64_t()>;

  // Failed code or password checks allowed per address, per code and per account within the window.
  static constexpr int kMaxFailures = 10;
  static constexpr int64_t kFailureWindowTicks = int64_t{10} * 60 * 10'000'000;
  // Failed inheritance attempts (by code, or by id and password) allowed from all senders together per minute, so
  // that guesses spread over many addresses still run out.
  static constexpr int kMaxInheritFailuresPerMinute = 100;
  // Chat lines sent per request, and the longest message and name taken (in UTF-16 units, as the game counts).
  static constexpr int kChatLinesShown = 30;
  static constexpr size_t kMaxMessage = 64;
  static constexpr size_t kMaxName = 64;
  static constexpr size_t kMaxReason = 1000;
  static constexpr size_t kMaxAdType = 32;

  GameScripts(GameServerDb& db, NowTicks now);

  // The reply of the named script ("GetTimes.php") to a form sent from an address; nothing when no script has
  // that name. The caller holds lock, the one lock over this object, the database and the log; it is let go only
  // while a password is hashed, and is held again when this returns.
  std::optional<std::string> Answer(std::string_view script, const Fields& form, std::string_view address,
                                    std::unique_lock<std::mutex>& lock);

 private:
  // One request in progress.
  struct Request {
    const Fields& form;
    std::string_view address;
    std::string_view script;
    std::unique_lock<std::mutex>& lock;
  };
  using Handler = std::string (GameScripts::*)(const Request&);
  using Keys = std::initializer_list<std::string>;
  enum class Check { Right, Wrong, Blocked };

  std::string InsertData(const Request& request);
  std::string GetTimes(const Request& request);
  std::string SendInherit(const Request& request);
  std::string GetInherit(const Request& request);
  std::string GetInheritPwd(const Request& request);
  std::string SendChangePwd(const Request& request);
  std::string SendSummond(const Request& request);
  std::string SendReport(const Request& request);
  std::string LoginReward(const Request& request);
  std::string GetMessage(const Request& request);
  std::string SendMessage(const Request& request);
  std::string GetMail(const Request& request);
  std::string ReadMail(const Request& request);
  std::string AdCount(const Request& request);

  static Handler HandlerOf(std::string_view script);
  // The uid field of a known player, nothing for a malformed, zero or unknown id.
  std::optional<int32_t> KnownUid(const Fields& form, const char* name = "uid");
  // Whether the text is the player's password, or while none is set, the player's inherit code; Blocked (without
  // looking) once any key has used up its failures. The hash runs with the lock let go; the attempt counts as a
  // failure from its start, so that attempts hashing side by side cannot pass a limit together.
  Check CheckPassword(const Request& request, int32_t uid, std::string_view given, Keys keys);
  // Hashes a new password with the lock let go.
  std::optional<Credentials::PasswordHash> HashUnlocked(const Request& request, std::string_view password);
  // Whether any of the keys has used up its failed attempts.
  bool Blocked(Keys keys);
  // Records a failed attempt against each key and logs it.
  void Fail(const Request& request, Keys keys);
  // The limiter that counts the key: the global inheritance budget or the per-key one.
  RateLimiter& LimiterOf(std::string_view key);
  // Records that the player was seen now (the start of the minutes that GetTimes reports).
  void Visit(int32_t uid);
  // The code of the player, made and stored when the player has none yet.
  std::optional<std::string> CodeOf(int32_t uid);

  GameServerDb& db_;
  NowTicks now_;
  RateLimiter limiter_;
  RateLimiter inheritBudget_;
};

}  // namespace gameserver
