// Prepared SQLite statements: values are always bound, never spliced into the SQL text.
#include "tools/game-server/SqlStatement.h"

#include <sqlite3.h>

#include "engine/Log.h"

namespace gameserver {

// Wraps one SQLite statement from preparation to finalizing. A caller binds values, then calls
// Step for each row and reads its columns, or Run when no rows matter. Failures are sticky: after
// the first one Step returns false, so a chain of calls can be checked once through Ok.
SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed along, so the view needs no terminating zero.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
    engine::Log::Error(std::string("game-server: cannot prepare SQL: ") + sqlite3_errmsg(db_));
    statement_ = nullptr;
  }
}

// Finalizing a null statement does nothing, so a failed preparation needs no special case.
SqlStatement::~SqlStatement() { sqlite3_finalize(statement_); }

void SqlStatement::Fail(const char* what) {
  // Logs the first failure alone; later ones usually follow from it.
  if (ok_) engine::Log::Error(std::string("game-server: SQL ") + what + " failed: " + sqlite3_errmsg(db_));
  ok_ = false;
}

SqlStatement& SqlStatement::Bind(int index, int64_t value) {
  if (statement_ && sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail("bind");
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, double value) {
  if (statement_ && sqlite3_bind_double(statement_, index, value) != SQLITE_OK) Fail("bind");
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may go away
  // before Step.
  if (statement_ && sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                        SQLITE_UTF8) != SQLITE_OK) {
    Fail("bind");
  }
  return *this;
}

SqlStatement& SqlStatement::BindBlob(int index, const std::vector<uint8_t>& bytes) {
  if (statement_ && sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) !=
                        SQLITE_OK) {
    Fail("bind");
  }
  return *this;
}

bool SqlStatement::Step() {
  if (!Ok()) return false;
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result != SQLITE_DONE) Fail("step");
  return false;
}

bool SqlStatement::Run() {
  // Rows that the statement yields are discarded.
  while (Step()) {
  }
  return Ok();
}

int64_t SqlStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

double SqlStatement::Real(int column) const { return sqlite3_column_double(statement_, column); }

std::string SqlStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  // Asked after the text, because fetching the text may convert the value and change its size.
  const int size = sqlite3_column_bytes(statement_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

std::vector<uint8_t> SqlStatement::Blob(int column) const {
  const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  // SQLite returns null for a zero-length blob as well as for NULL; IsNull tells them apart.
  return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

bool SqlStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// The count belongs to the connection, so read it before another statement changes rows there.
int SqlStatement::Changes() const { return sqlite3_changes(db_); }

}  // namespace gameserver
