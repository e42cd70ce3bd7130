// One prepared SQLite statement with bound parameters; every value the server stores goes through one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gameserver {

class SqlStatement {
 public:
  // Prepares the statement; a failure is logged and leaves the statement unusable (Ok() false).
  SqlStatement(sqlite3* db, std::string_view sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Whether the statement was prepared and no bind or step has failed.
  bool Ok() const { return statement_ != nullptr && ok_; }

  // Binds parameter index (from 1) to an integer.
  SqlStatement& Bind(int index, int64_t value);
  // Binds a parameter to a floating-point number.
  SqlStatement& Bind(int index, double value);
  // Binds a parameter to UTF-8 text (copied).
  SqlStatement& Bind(int index, std::string_view text);
  // Binds a parameter to bytes (copied).
  SqlStatement& BindBlob(int index, const std::vector<uint8_t>& bytes);

  // Runs one step: true while a row is available; false when done or failed (see Ok).
  bool Step();
  // Runs the statement to its end; false (logged) on failure.
  bool Run();

  // Column index (from 0) of the current row as an integer.
  int64_t Int(int column) const;
  // The column as a floating-point number.
  double Real(int column) const;
  // The column as text (empty for NULL).
  std::string Text(int column) const;
  // The column as bytes (empty for NULL).
  std::vector<uint8_t> Blob(int column) const;
  // Whether the column holds NULL.
  bool IsNull(int column) const;

  // Rows changed by the last run.
  int Changes() const;

 private:
  void Fail(const char* what);

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  bool ok_ = true;
};

}  // namespace gameserver
