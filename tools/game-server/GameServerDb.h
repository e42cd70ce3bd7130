// The server's state in SQLite: players with their save, code, password, visits and login days; chat, mail,
// reports, summon and ad counts; and the ranking rows drawn from the stored saves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/game-server/Credentials.h"
#include "tools/game-server/MailRow.h"
#include "tools/game-server/RankRow.h"

struct sqlite3;

namespace gameserver {

class GameServerDb {
 public:
  // The four ranking lists, numbered as the game asks for them.
  enum class RankKind { Main = 0, Evaluation = 1, Banned = 2, Ads = 3 };

  struct ChatLine {
    std::string name;
    std::string msg;
  };

  GameServerDb() = default;
  ~GameServerDb();
  GameServerDb(const GameServerDb&) = delete;
  GameServerDb& operator=(const GameServerDb&) = delete;

  // Opens (creating when missing) the database file, or an in-memory one for ":memory:"; false (logged) on failure.
  bool Open(const std::string& path);

  // Runs the writes between Begin and Commit as one transaction; Rollback drops them.
  bool Begin();
  bool Commit();
  void Rollback();

  // Whether a player of this id exists.
  bool Exists(int32_t uid);
  // Creates a player under a fresh random ten-digit id and returns it; nothing (logged) on failure.
  std::optional<int32_t> CreatePlayer();
  // Creates a player under a given id; false when the id is taken or on failure.
  bool CreatePlayer(int32_t uid);

  // Whether the player is banned.
  bool Banned(int32_t uid);
  // Sets or clears the ban flag; false when there is no such player.
  bool SetBanned(int32_t uid, bool banned);

  // Ticks of the player's last visit, nothing before the first.
  std::optional<int64_t> LastVisit(int32_t uid);
  // Records a visit at these ticks.
  void SetLastVisit(int32_t uid, int64_t ticks);

  // Stores the save text exactly as given, replacing the previous one.
  bool StoreSave(int32_t uid, std::string_view saveText);
  // The stored save text, nothing when the player has none.
  std::optional<std::string> Save(int32_t uid);

  // The player's inherit code, nothing before the first inherit upload.
  std::optional<std::string> Code(int32_t uid);
  // Gives the player an inherit code; false when another player holds it or there is no such player.
  bool SetCode(int32_t uid, std::string_view code);
  // The player that holds this inherit code.
  std::optional<int32_t> UidOfCode(std::string_view code);

  // The stored password hash, nothing while the player has set no password.
  std::optional<Credentials::PasswordHash> Password(int32_t uid);
  // Replaces the player's password hash.
  bool SetPassword(int32_t uid, const Credentials::PasswordHash& password);

  // Counts the day (ticks / ticks per day) as a login day unless it is already counted; returns the count.
  std::optional<int32_t> CountLoginDay(int32_t uid, int64_t day);

  // Replaces the player's ranking row; money is its sort key (the row holds it as text).
  bool StoreRanking(const RankRow& row, int64_t money);
  // The first limit rows of a list in rank order.
  std::vector<RankRow> RankList(RankKind kind, int limit);
  // The player's place in a list (1 = first), 0 when the player is not in it.
  int32_t RankOf(RankKind kind, int32_t uid);

  // Adds a chat line to a language zone, dropping the zone's oldest lines past the kept number.
  bool AddChat(int zone, int32_t uid, std::string_view name, std::string_view msg, int64_t ticks);
  // The last limit lines of a language zone, oldest first.
  std::vector<ChatLine> Chat(int zone, int limit);

  // Gives a player a mail; returns its id.
  std::optional<int32_t> AddMail(int32_t uid, std::string_view title, uint16_t itemId, uint16_t itemAmount);
  // The player's mails that have not been taken, oldest first.
  std::vector<MailRow> Mail(int32_t uid);
  // Marks the player's own untaken mail as taken; false when there is no such mail for this player.
  bool TakeMail(int32_t uid, int64_t mailId);

  // Records a summon report with the old coins held before the spend.
  bool AddSummon(int32_t uid, int64_t oldCoin, int64_t ticks);
  // Records a report of one player by another.
  bool AddReport(int64_t reporterId, std::string_view reporterName, int32_t cheaterId, std::string_view cheaterName,
                 std::string_view reason, int64_t ticks);
  // Counts one ad view of a kind for the player.
  bool AddAdView(int32_t uid, std::string_view type);

 private:
  bool Execute(const char* sql);

  sqlite3* db_ = nullptr;
};

}  // namespace gameserver
