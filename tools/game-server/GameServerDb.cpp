// SQLite tables of the game server; every statement is prepared and every value bound.
#include "tools/game-server/GameServerDb.h"

#include <sqlite3.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "tools/game-server/SqlStatement.h"

namespace gameserver {

namespace {

// Keeps the server's whole state in one SQLite connection: players, chat, mail, summons, reports
// and ad views. Open must succeed before any other call, since it sets up the connection and runs
// this schema. After that each method builds a short-lived statement, binds its values and reports
// failure through false or an empty optional. Most per-player writes count changed rows, so an
// unknown id shows up as failure. There is no locking here, so callers must take turns. Because
// the tables use IF NOT EXISTS, editing a column here does not change a database that already
// exists.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  uid INTEGER PRIMARY KEY,
  banned INTEGER NOT NULL DEFAULT 0,
  save_text TEXT,
  inherit_code TEXT UNIQUE,
  pwd_salt BLOB,
  pwd_hash BLOB,
  last_visit INTEGER,
  login_day INTEGER,
  login_days INTEGER NOT NULL DEFAULT 0,
  ranked INTEGER NOT NULL DEFAULT 0,
  name TEXT NOT NULL DEFAULT '',
  money INTEGER NOT NULL DEFAULT 0,
  money_text TEXT NOT NULL DEFAULT '0',
  lv INTEGER NOT NULL DEFAULT 0,
  pic TEXT NOT NULL DEFAULT '',
  statu TEXT NOT NULL DEFAULT '',
  rate TEXT NOT NULL DEFAULT '',
  eva REAL NOT NULL DEFAULT 0,
  stage_level INTEGER NOT NULL DEFAULT 0,
  job INTEGER NOT NULL DEFAULT 0,
  high_damage TEXT NOT NULL DEFAULT '0',
  reputation INTEGER NOT NULL DEFAULT 0,
  reborn_times INTEGER NOT NULL DEFAULT 0,
  ad_count INTEGER NOT NULL DEFAULT 0,
  equip TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE IF NOT EXISTS chat (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  zone INTEGER NOT NULL,
  uid INTEGER NOT NULL,
  name TEXT NOT NULL,
  msg TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS chat_zone ON chat (zone, id);
CREATE TABLE IF NOT EXISTS mail (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid INTEGER NOT NULL,
  title TEXT NOT NULL,
  item_id INTEGER NOT NULL,
  item_amount INTEGER NOT NULL,
  taken INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS mail_uid ON mail (uid, taken);
CREATE TABLE IF NOT EXISTS summons (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid INTEGER NOT NULL,
  old_coin INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  reporter_id INTEGER NOT NULL,
  reporter_name TEXT NOT NULL,
  cheater_id INTEGER NOT NULL,
  cheater_name TEXT NOT NULL,
  reason TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS ad_views (
  uid INTEGER NOT NULL,
  type TEXT NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (uid, type)
);
)sql";

// Lines kept per language zone; older ones are dropped as new ones arrive.
constexpr int kChatKept = 200;
// Tries at a fresh id before giving up; with two billion ids a collision is already rare.
constexpr int kIdTries = 32;

// The filter and sort key of each ranking list. Only these fixed texts are ever put into the SQL.
struct RankShape {
  // A WHERE condition with bare column names, so that it fits RankList as well as both the inner
  // and the outer query of RankOf.
  const char* filter;
  // The column sorted from high to low. It must be a bare name, because RankOf puts a table alias
  // in front of it.
  const char* key;
};

// RankList and RankOf both take their shape from here, which keeps a player's rank in step with
// the list it refers to.
RankShape ShapeOf(GameServerDb::RankKind kind) {
  switch (kind) {
    case GameServerDb::RankKind::Evaluation:
      return {"ranked = 1 AND banned = 0", "eva"};
    case GameServerDb::RankKind::Banned:
      return {"ranked = 1 AND banned = 1", "money"};
    case GameServerDb::RankKind::Ads:
      return {"ranked = 1 AND banned = 0", "ad_count"};
    // Main leaves the switch for the shared return below, which also catches a value outside the
    // enum. Without a default label, the compiler can warn about a kind that has no case.
    case GameServerDb::RankKind::Main:
      break;
  }
  return {"ranked = 1 AND banned = 0", "money"};
}

}  // namespace

// Closing a null handle does nothing, so this also holds when Open never ran or failed. SQLite
// refuses to close while statements are unfinalized, so no statement may outlive this object.
GameServerDb::~GameServerDb() { sqlite3_close(db_); }

// Runs fixed SQL that needs no bound values. The text may hold several statements; they run in
// order and the first failure stops the rest.
bool GameServerDb::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  engine::Log::Error(std::string("game-server: SQL failed: ") + (message ? message : "?"));
  // SQLite allocates the message, so it has to be released with SQLite's own function, which
  // accepts null.
  sqlite3_free(message);
  return false;
}

// Creates the file when it is missing, then sets the journal mode and the tables. False means the
// object must not be used for queries.
bool GameServerDb::Open(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    engine::Log::Error("game-server: cannot open the database " + path + ": " +
                       (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    // SQLite usually hands out a handle even when opening fails. It is needed for the error text
    // above, so it is closed only now, and cleared so that the destructor does not close it twice.
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // Waits up to two seconds for another connection's lock instead of failing at once. It is set
  // first so that it already covers the statements below.
  sqlite3_busy_timeout(db_, 2000);
  // WAL keeps the last committed state whole when the server is killed mid-write.
  return Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;") && Execute(kSchema);
}

// IMMEDIATE takes the write lock at the start, so a busy database fails here and not halfway
// through the caller's writes. Transactions do not nest: a second Begin before Commit or Rollback
// fails.
bool GameServerDb::Begin() { return Execute("BEGIN IMMEDIATE"); }

// A commit that fails because the database is busy leaves the transaction open, so the caller
// still has to roll back.
bool GameServerDb::Commit() { return Execute("COMMIT"); }

void GameServerDb::Rollback() { Execute("ROLLBACK"); }

bool GameServerDb::Exists(int32_t uid) {
  SqlStatement query(db_, "SELECT 1 FROM players WHERE uid = ?");
  query.Bind(1, int64_t{uid});
  return query.Step();
}

// A taken id is ignored without an SQL error and changes no row, so the count of changes tells a
// new player from an existing one.
bool GameServerDb::CreatePlayer(int32_t uid) {
  SqlStatement insert(db_, "INSERT OR IGNORE INTO players (uid) VALUES (?)");
  insert.Bind(1, int64_t{uid});
  return insert.Run() && insert.Changes() == 1;
}

// Draws ids until one is free. The insert itself is the test, so there is no gap between checking
// an id and claiming it. Failing to draw an id ends the search at once.
std::optional<int32_t> GameServerDb::CreatePlayer() {
  for (int attempt = 0; attempt < kIdTries; ++attempt) {
    const auto uid = Credentials::NewPlayerId();
    if (!uid) return std::nullopt;
    if (CreatePlayer(*uid)) return uid;
  }
  engine::Log::Error("game-server: no free player id found");
  return std::nullopt;
}

// An unknown id counts as not banned, so callers that care must check Exists as well.
bool GameServerDb::Banned(int32_t uid) {
  SqlStatement query(db_, "SELECT banned FROM players WHERE uid = ?");
  query.Bind(1, int64_t{uid});
  return query.Step() && query.Int(0) != 0;
}

// SQLite counts matched rows even when the value stays the same, so banning a banned player still
// returns true; an unknown id returns false.
bool GameServerDb::SetBanned(int32_t uid, bool banned) {
  SqlStatement update(db_, "UPDATE players SET banned = ? WHERE uid = ?");
  update.Bind(1, int64_t{banned ? 1 : 0}).Bind(2, int64_t{uid});
  return update.Run() && update.Changes() == 1;
}

// Gives nothing both for an unknown player and for one never seen yet, as last_visit stays NULL
// until SetLastVisit.
std::optional<int64_t> GameServerDb::LastVisit(int32_t uid) {
  SqlStatement query(db_, "SELECT last_visit FROM players WHERE uid = ?");
  query.Bind(1, int64_t{uid});
  if (!query.Step() || query.IsNull(0)) return std::nullopt;
  return query.Int(0);
}

void GameServerDb::SetLastVisit(int32_t uid, int64_t ticks) {
  SqlStatement update(db_, "UPDATE players SET last_visit = ? WHERE uid = ?");
  update.Bind(1, ticks).Bind(2, int64_t{uid}).Run();
}

bool GameServerDb::StoreSave(int32_t uid, std::string_view saveText) {
  SqlStatement update(db_, "UPDATE players SET save_text = ? WHERE uid = ?");
  update.Bind(1, saveText).Bind(2, int64_t{uid});
  return update.Run() && update.Changes() == 1;
}

std::optional<std::string> GameServerDb::Save(int32_t uid) {
  SqlStatement query(db_, "SELECT save_text FROM players WHERE uid = ?");
  query.Bind(1, int64_t{uid});
  if (!query.Step() || query.IsNull(0)) return std::nullopt;
  return query.Text(0);
}

std::optional<std::string> GameServerDb::Code(int32_t uid) {
  SqlStatement query(db_, "SELECT inherit_code FROM players WHERE uid = ?");
  query.Bind(1, int64_t{uid});
  if (!query.Step() || query.IsNull(0)) return std::nullopt;
  return query.Text(0);
}

// The column is UNIQUE, so a code that another player holds makes the update fail. False can
// therefore mean a clash, an unknown player or a database error. Players without a code do not
// clash, because NULLs are not equal to each other.
bool GameServerDb::SetCode(int32_t uid, std::string_view code) {
  SqlStatement update(db_, "UPDATE players SET inherit_code = ? WHERE uid = ?");
  update.Bind(1, code).Bind(2, int64_t{uid});
  return update.Run() && update.Changes() == 1;
}

std::optional<int32_t> GameServerDb::UidOfCode(std::string_view code) {
  SqlStatement query(db_, "SELECT uid FROM players WHERE inherit_code = ?");
  query.Bind(1, code);
  if (!query.Step()) return std::nullopt;
  return static_cast<int32_t>(query.Int(0));
}

// Both parts must be present; otherwise the player counts as having no password.
std::optional<Credentials::PasswordHash> GameServerDb::Password(int32_t uid) {
  SqlStatement query(db_, "SELECT pwd_salt, pwd_hash FROM players WHERE uid = ?");
  query.Bind(1, int64_t{uid});
  if (!query.Step() || query.IsNull(0) || query.IsNull(1)) return std::nullopt;
  return Credentials::PasswordHash{query.Blob(0), query.Blob(1)};
}

// Salt and hash change in one statement, so a reader never meets a new salt beside an old hash.
bool GameServerDb::SetPassword(int32_t uid, const Credentials::PasswordHash& password) {
  SqlStatement update(db_, "UPDATE players SET pwd_salt = ?, pwd_hash = ? WHERE uid = ?");
  update.BindBlob(1, password.salt).BindBlob(2, password.hash).Bind(3, int64_t{uid});
  return update.Run() && update.Changes() == 1;
}

// Counts a day at most once and returns the total. With login_day 100 and login_days 3, day 100 or
// 99 changes nothing and returns 3, while day 101 returns 4. A clock set back thus cannot count a
// day again.
std::optional<int32_t> GameServerDb::CountLoginDay(int32_t uid, int64_t day) {
  SqlStatement update(db_,
                      "UPDATE players SET login_days = login_days + 1, login_day = ?1 "
                      "WHERE uid = ?2 AND (login_day IS NULL OR login_day < ?1)");
  update.Bind(1, day).Bind(2, int64_t{uid});
  if (!update.Run()) return std::nullopt;
  // Read separately because the update matches no row on a repeat visit, yet the total is still
  // wanted. An unknown player has no row here and gives nothing.
  SqlStatement query(db_, "SELECT login_days FROM players WHERE uid = ?");
  query.Bind(1, int64_t{uid});
  if (!query.Step()) return std::nullopt;
  return static_cast<int32_t>(std::min<int64_t>(query.Int(0), INT32_MAX));
}

// Money is stored twice: as a number to sort by and as the text handed back to the game. Sorted as
// text, "9" would come before "10". The player must already exist, as this only updates.
bool GameServerDb::StoreRanking(const RankRow& row, int64_t money) {
  SqlStatement update(db_,
                      "UPDATE players SET ranked = 1, name = ?, money = ?, money_text = ?, lv = ?, pic = ?, "
                      "statu = ?, rate = ?, eva = ?, stage_level = ?, job = ?, high_damage = ?, reputation = ?, "
                      "reborn_times = ?, ad_count = ?, equip = ? WHERE uid = ?");
  // The numbers follow the order of the question marks in the SQL, so adding a column means
  // shifting every later bind, including the uid at 16.
  update.Bind(1, row.Name).Bind(2, money).Bind(3, row.Money).Bind(4, int64_t{row.Lv}).Bind(5, row.Pic);
  update.Bind(6, row.Statu).Bind(7, row.Rate).Bind(8, double{row.Eva}).Bind(9, int64_t{row.StageLevel});
  update.Bind(10, int64_t{row.Job}).Bind(11, row.HighDamage).Bind(12, int64_t{row.Reputation});
  update.Bind(13, int64_t{row.RebornTimes}).Bind(14, int64_t{row.ADCount}).Bind(15, engine::ToJson(row.equipData));
  update.Bind(16, int64_t{row.Uid});
  return update.Run() && update.Changes() == 1;
}

// Equal keys are ordered by the lower uid, which makes the order fixed from call to call. RankOf
// repeats this rule, so change both together.
std::vector<RankRow> GameServerDb::RankList(RankKind kind, int limit) {
  const RankShape shape = ShapeOf(kind);
  const std::string sql = std::string(
                              "SELECT uid, name, money_text, lv, pic, statu, rate, eva, stage_level, job, "
                              "high_damage, reputation, reborn_times, ad_count, equip FROM players WHERE ") +
                          shape.filter + " ORDER BY " + shape.key + " DESC, uid ASC LIMIT ?";
  SqlStatement query(db_, sql);
  query.Bind(1, int64_t{limit});
  std::vector<RankRow> rows;
  while (query.Step()) {
    RankRow row;
    // Column numbers count from 0 in the order of the SELECT, while binds count from 1.
    row.Uid = static_cast<int32_t>(query.Int(0));
    row.Name = query.Text(1);
    row.Money = query.Text(2);
    row.Lv = static_cast<uint16_t>(query.Int(3));
    row.Pic = query.Text(4);
    row.Statu = query.Text(5);
    row.Rate = query.Text(6);
    row.Eva = static_cast<float>(query.Real(7));
    row.StageLevel = static_cast<int32_t>(query.Int(8));
    row.Job = static_cast<uint8_t>(query.Int(9));
    row.HighDamage = query.Text(10);
    row.Reputation = static_cast<int32_t>(query.Int(11));
    row.RebornTimes = static_cast<int32_t>(query.Int(12));
    row.ADCount = static_cast<int32_t>(query.Int(13));
    engine::FromJson(query.Text(14), row.equipData);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Counts the listed players who stand ahead, then adds one. If uid 7 has 300 money and uids 5 and
// 9 have 100 each, uid 9 has two ahead and ranks 3. A player outside the list gets 0.
int32_t GameServerDb::RankOf(RankKind kind, int32_t uid) {
  const RankShape shape = ShapeOf(kind);
  const std::string key = shape.key;
  // Unqualified names in the filter belong to the nearest table: other inside the count, me
  // outside it. The filter is needed twice, to leave out unlisted rivals and to check the player.
  const std::string sql = std::string("SELECT (SELECT COUNT(*) FROM players AS other WHERE ") + shape.filter +
                          " AND (other." + key + " > me." + key + " OR (other." + key + " = me." + key +
                          " AND other.uid < me.uid))) FROM players AS me WHERE me.uid = ? AND " + shape.filter;
  SqlStatement query(db_, sql);
  query.Bind(1, int64_t{uid});
  if (!query.Step()) return 0;
  return static_cast<int32_t>(std::min<int64_t>(query.Int(0) + 1, INT32_MAX));
}

bool GameServerDb::AddChat(int zone, int32_t uid, std::string_view name, std::string_view msg, int64_t ticks) {
  SqlStatement insert(db_, "INSERT INTO chat (zone, uid, name, msg, at) VALUES (?, ?, ?, ?, ?)");
  insert.Bind(1, int64_t{zone}).Bind(2, int64_t{uid}).Bind(3, name).Bind(4, msg).Bind(5, ticks);
  if (!insert.Run()) return false;
  // Skipping 200 lines from the newest finds the 201st, and it goes together with everything older
  // in the zone. With 200 lines or fewer the inner query gives NULL, which matches nothing, so no
  // line is deleted.
  SqlStatement prune(db_,
                     "DELETE FROM chat WHERE zone = ?1 AND id <= "
                     "(SELECT id FROM chat WHERE zone = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)");
  prune.Bind(1, int64_t{zone}).Bind(2, int64_t{kChatKept});
  return prune.Run();
}

std::vector<GameServerDb::ChatLine> GameServerDb::Chat(int zone, int limit) {
  // The inner query picks the newest lines and the outer one turns them back to oldest first. With
  // ids 1 to 50 in the zone and a limit of 30, the result runs from 21 to 50.
  SqlStatement query(db_,
                     "SELECT name, msg FROM (SELECT id, name, msg FROM chat WHERE zone = ? ORDER BY id DESC "
                     "LIMIT ?) ORDER BY id ASC");
  query.Bind(1, int64_t{zone}).Bind(2, int64_t{limit});
  std::vector<ChatLine> lines;
  while (query.Step()) lines.push_back({query.Text(0), query.Text(1)});
  return lines;
}

std::optional<int32_t> GameServerDb::AddMail(int32_t uid, std::string_view title, uint16_t itemId,
                                             uint16_t itemAmount) {
  SqlStatement insert(db_, "INSERT INTO mail (uid, title, item_id, item_amount) VALUES (?, ?, ?, ?)");
  insert.Bind(1, int64_t{uid}).Bind(2, title).Bind(3, int64_t{itemId}).Bind(4, int64_t{itemAmount});
  if (!insert.Run()) return std::nullopt;
  // This is the last insert on the whole connection, so it must be read before anything else is
  // inserted.
  const int64_t id = sqlite3_last_insert_rowid(db_);
  if (id > INT32_MAX) {
    engine::Log::Error("game-server: mail ids have run past the game's 32-bit range");
    return std::nullopt;
  }
  return static_cast<int32_t>(id);
}

// Lists only mail not yet taken, oldest first; TakeMail is what removes a letter from this list.
std::vector<MailRow> GameServerDb::Mail(int32_t uid) {
  SqlStatement query(db_,
                     "SELECT id, title, item_id, item_amount FROM mail WHERE uid = ? AND taken = 0 ORDER BY id");
  query.Bind(1, int64_t{uid});
  std::vector<MailRow> rows;
  while (query.Step()) {
    rows.push_back({static_cast<int32_t>(query.Int(0)), query.Text(1), static_cast<uint16_t>(query.Int(2)),
                    static_cast<uint16_t>(query.Int(3))});
  }
  return rows;
}

// One update both checks and claims the letter, so only the first call for it returns true. A
// letter already taken, one belonging to another player and an unknown id all return false, so an
// item should be granted only on true.
bool GameServerDb::TakeMail(int32_t uid, int64_t mailId) {
  SqlStatement update(db_, "UPDATE mail SET taken = 1 WHERE id = ? AND uid = ? AND taken = 0");
  update.Bind(1, mailId).Bind(2, int64_t{uid});
  return update.Run() && update.Changes() == 1;
}

bool GameServerDb::AddSummon(int32_t uid, int64_t oldCoin, int64_t ticks) {
  SqlStatement insert(db_, "INSERT INTO summons (uid, old_coin, at) VALUES (?, ?, ?)");
  insert.Bind(1, int64_t{uid}).Bind(2, oldCoin).Bind(3, ticks);
  return insert.Run();
}

bool GameServerDb::AddReport(int64_t reporterId, std::string_view reporterName, int32_t cheaterId,
                             std::string_view cheaterName, std::string_view reason, int64_t ticks) {
  SqlStatement insert(db_,
                      "INSERT INTO reports (reporter_id, reporter_name, cheater_id, cheater_name, reason, at) "
                      "VALUES (?, ?, ?, ?, ?, ?)");
  insert.Bind(1, reporterId).Bind(2, reporterName).Bind(3, int64_t{cheaterId}).Bind(4, cheaterName);
  insert.Bind(5, reason).Bind(6, ticks);
  return insert.Run();
}

// The first view of a type inserts a count of 1; later ones hit the (uid, type) key and add one
// instead. The ad_count used for ranking is separate and comes from StoreRanking.
bool GameServerDb::AddAdView(int32_t uid, std::string_view type) {
  SqlStatement upsert(db_,
                      "INSERT INTO ad_views (uid, type, count) VALUES (?, ?, 1) "
                      "ON CONFLICT (uid, type) DO UPDATE SET count = count + 1");
  upsert.Bind(1, int64_t{uid}).Bind(2, type);
  return upsert.Run();
}

}  // namespace gameserver
