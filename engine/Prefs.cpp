// The preference store keeps every key in memory and commits pending changes to SQLite in one WAL transaction.
#include "engine/Prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {

// Serves reads from a map in memory and records which keys changed, so that SQLite is touched only
// when a store is opened, saved or closed. Opening loads the whole table into the map; setters
// edit the map and mark keys; Save replays the marks in one transaction and clears them once it
// has committed. A marked key that is absent from the map means a removal. Everything works on the
// single state below, so one store is open at a time.
struct PrefsState {
  sqlite3* db = nullptr;
  // What reads see: the committed keys with the pending changes applied.
  std::map<std::string, std::string, std::less<>> values;
  // Keys changed or removed since the last Save, and whether everything was removed first.
  std::set<std::string, std::less<>> dirty;
  bool clearAll = false;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// SQLite can leave the handle null when it cannot allocate one, and then there is no connection to
// ask for a message.
std::string DbError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Runs SQL without parameters; only fixed statements of this file come here.
bool Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  Log::Error(std::string("Prefs: ") + sql + " failed: " + (message ? message : DbError(db)));
  sqlite3_free(message);
  return false;
}

// A prepared statement that is finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      Log::Error(std::string("Prefs: cannot prepare ") + sql + ": " + DbError(db));
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Null when preparation failed, so callers check it before stepping.
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Configure(sqlite3* db, bool file) {
  // A second copy of the game holding the file should make us wait briefly, not fail at once.
  sqlite3_busy_timeout(db, 2000);
  if (file) {
    Statement wal(db, "PRAGMA journal_mode=WAL");
    if (!wal.get() || sqlite3_step(wal.get()) != SQLITE_ROW) {
      Log::Error("Prefs: cannot switch the journal to WAL: " + DbError(db));
      return false;
    }
    auto mode = reinterpret_cast<const char*>(sqlite3_column_text(wal.get(), 0));
    if (!mode || std::string_view(mode) != "wal") {
      Log::Error(std::string("Prefs: the journal stays in mode ") + (mode ? mode : "?"));
      return false;
    }
    // FULL syncs the WAL on every commit, so a committed save survives a power cut, not only a crash.
    if (!Exec(db, "PRAGMA synchronous=FULL")) return false;
  }
  return Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
}

bool LoadAll(sqlite3* db, std::map<std::string, std::string, std::less<>>& values) {
  Statement select(db, "SELECT key, value FROM prefs");
  if (!select.get()) return false;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    auto key = static_cast<const char*>(sqlite3_column_blob(select.get(), 0));
    int keySize = sqlite3_column_bytes(select.get(), 0);
    auto value = static_cast<const char*>(sqlite3_column_blob(select.get(), 1));
    int valueSize = sqlite3_column_bytes(select.get(), 1);
    // SQLite returns a null pointer for a zero-length blob, which must not reach the string
    // constructor. Using the byte counts keeps embedded zero bytes.
    values[std::string(key ? key : "", key ? keySize : 0)] = std::string(value ? value : "", value ? valueSize : 0);
  }
  if (rc != SQLITE_DONE) {
    Log::Error("Prefs: cannot read the store: " + DbError(db));
    return false;
  }
  return true;
}

// Takes ownership of the connection: it is closed on failure and handed to the shared state on
// success. Loading goes into a local map first, so a failed read leaves the state untouched.
bool Attach(sqlite3* db, bool file, const std::string& name) {
  std::map<std::string, std::string, std::less<>> values;
  if (!Configure(db, file) || !LoadAll(db, values)) {
    Log::Error("Prefs: cannot open " + name);
    sqlite3_close(db);
    return false;
  }
  PrefsState& s = State();
  s.db = db;
  s.values = std::move(values);
  return true;
}

bool RequireOpen(const char* operation) {
  if (State().db) return true;
  Log::Error(std::string("Prefs: ") + operation + " without an open store");
  return false;
}

// Runs inside the transaction that Save has begun, and leaves the marks alone so that a failure
// can be retried.
bool WriteChanges(sqlite3* db, const PrefsState& s) {
  // The wipe comes first, or it would delete keys set after DeleteAll. DeleteAll followed by
  // setting "a" empties the table, then inserts "a".
  if (s.clearAll && !Exec(db, "DELETE FROM prefs")) return false;
  Statement upsert(db, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
  if (!upsert.get() || !remove.get()) return false;
  for (const std::string& key : s.dirty) {
    auto it = s.values.find(key);
    sqlite3_stmt* stmt = it == s.values.end() ? remove.get() : upsert.get();
    // A statement that has been stepped must be reset before it accepts new bindings.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // SQLITE_STATIC makes SQLite use these bytes without copying; they stay valid because neither
    // the set nor the map changes during the loop.
    bool bound = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
    if (bound && it != s.values.end()) {
      bound = sqlite3_bind_blob64(stmt, 2, it->second.data(), it->second.size(), SQLITE_STATIC) == SQLITE_OK;
    }
    if (!bound || sqlite3_step(stmt) != SQLITE_DONE) {
      Log::Error("Prefs: cannot write the key " + key + ": " + DbError(db));
      return false;
    }
  }
  return true;
}

}  // namespace

bool Prefs::Open(const std::string& dbFile) {
  // The previous store is closed first, so its unsaved changes are lost even if this open fails.
  Close();
  std::filesystem::path parent = std::filesystem::path(dbFile).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    Log::Error("Prefs: cannot create the folder " + parent.string() + ": " + ec.message());
    return false;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    Log::Error("Prefs: cannot open " + dbFile + ": " + DbError(db));
    // A failed open usually still yields a handle that must be closed, after its message has been
    // read; closing null does nothing.
    sqlite3_close(db);
    return false;
  }
  return Attach(db, true, dbFile);
}

void Prefs::OpenMemory() {
  Close();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Log::Error("Prefs: cannot open a store in memory: " + DbError(db));
    sqlite3_close(db);
    return;
  }
  Attach(db, false, "the store in memory");
}

void Prefs::Close() {
  PrefsState& s = State();
  if (!s.db) return;
  if (!s.dirty.empty() || s.clearAll) {
    Log::Warning("Prefs: closing with " + std::to_string(s.dirty.size()) + " unsaved changes; they are dropped");
  }
  sqlite3_close(s.db);
  // Back to an empty state: reads now give their fallbacks, and writes are refused with an error.
  s = PrefsState();
}

bool Prefs::HasKey(std::string_view key) {
  const PrefsState& s = State();
  return s.values.find(key) != s.values.end();
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  const PrefsState& s = State();
  auto it = s.values.find(key);
  return std::string(it == s.values.end() ? fallback : std::string_view(it->second));
}

// Marks the key even when the value is the same as before.
void Prefs::SetString(std::string_view key, std::string_view value) {
  if (!RequireOpen("SetString")) return;
  PrefsState& s = State();
  s.values.insert_or_assign(std::string(key), std::string(value));
  s.dirty.emplace(key);
}

void Prefs::DeleteKey(std::string_view key) {
  if (!RequireOpen("DeleteKey")) return;
  PrefsState& s = State();
  auto it = s.values.find(key);
  // An absent key is not marked, so Save has no needless work.
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty.emplace(key);
}

void Prefs::DeleteAll() {
  if (!RequireOpen("DeleteAll")) return;
  PrefsState& s = State();
  s.values.clear();
  // Earlier marks are covered by the full wipe; keys set from here on are marked afresh.
  s.dirty.clear();
  s.clearAll = true;
}

bool Prefs::Save() {
  if (!RequireOpen("Save")) return false;
  PrefsState& s = State();
  // With nothing pending, no transaction is started.
  if (s.dirty.empty() && !s.clearAll) return true;
  // IMMEDIATE takes the write lock up front, so a busy file fails here and not halfway through.
  if (!Exec(s.db, "BEGIN IMMEDIATE")) return false;
  if (!WriteChanges(s.db, s) || !Exec(s.db, "COMMIT")) {
    // Some errors make SQLite roll back by itself; autocommit is off only while the transaction is
    // still open and needs ending.
    if (!sqlite3_get_autocommit(s.db)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("Prefs: save failed; the changes stay pending");
    return false;
  }
  // Reached only after the commit, so a failed save keeps its marks for the next attempt.
  s.dirty.clear();
  s.clearAll = false;
  return true;
}

}  // namespace engine
