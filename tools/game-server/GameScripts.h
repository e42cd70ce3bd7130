// The fourteen server scripts: each reads its form fields and answers with the text the game decodes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
  // Chat lines sent per request, and the longest message and name taken (in UTF-16 units, as the game counts).
  static constexpr int kChatLinesShown = 30;
  static constexpr size_t kMaxMessage = 64;
  static constexpr size_t kMaxName = 64;
  static constexpr size_t kMaxReason = 1000;
  static constexpr size_t kMaxAdType = 32;

  GameScripts(GameServerDb& db, NowTicks now);

  // The reply of the named script ("GetTimes.php") to a form sent from an address; nothing when no script has
  // that name. Not thread-safe: the caller runs one request at a time.
  std::optional<std::string> Answer(std::string_view script, const Fields& form, std::string_view address);

 private:
  using Handler = std::string (GameScripts::*)(const Fields&, std::string_view);

  std::string InsertData(const Fields& form, std::string_view address);
  std::string GetTimes(const Fields& form, std::string_view address);
  std::string SendInherit(const Fields& form, std::string_view address);
  std::string GetInherit(const Fields& form, std::string_view address);
  std::string GetInheritPwd(const Fields& form, std::string_view address);
  std::string SendChangePwd(const Fields& form, std::string_view address);
  std::string SendSummond(const Fields& form, std::string_view address);
  std::string SendReport(const Fields& form, std::string_view address);
  std::string LoginReward(const Fields& form, std::string_view address);
  std::string GetMessage(const Fields& form, std::string_view address);
  std::string SendMessage(const Fields& form, std::string_view address);
  std::string GetMail(const Fields& form, std::string_view address);
  std::string ReadMail(const Fields& form, std::string_view address);
  std::string AdCount(const Fields& form, std::string_view address);

  static Handler HandlerOf(std::string_view script);
  // The uid field of a known player, nothing for a malformed, zero or unknown id.
  std::optional<int32_t> KnownUid(const Fields& form, const char* name = "uid");
  // Whether the text is the player's password, or while none is set, the player's inherit code.
  bool PasswordMatches(int32_t uid, std::string_view given);
  // Whether any of the keys has used up its failed attempts.
  bool Blocked(std::initializer_list<std::string> keys);
  void Fail(std::initializer_list<std::string> keys);
  // Records that the player was seen now (the start of the minutes that GetTimes reports).
  void Visit(int32_t uid);
  // The code of the player, made and stored when the player has none yet.
  std::optional<std::string> CodeOf(int32_t uid);

  GameServerDb& db_;
  NowTicks now_;
  RateLimiter limiter_;
  std::string_view script_;
};

}  // namespace gameserver
