// The twelve built-in tables as the content check sees them: packed, deciphered and loaded once per test process.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EnumDataTables.h"
#include "core/Util.h"

class ContentTables {
 public:
  // What loading one table found.
  struct Table {
    std::string name;
    EnumDataTables kind = EnumDataTables::None;
    // Whether the table's rows are in the table store.
    bool loaded = false;
    // The parsed source rows, empty when the source is missing or unreadable.
    nlohmann::json rows = nlohmann::json::array();
    // The ids of the source rows.
    std::unordered_set<uint32_t> ids;
    // Everything wrong with the table: a missing or stale file, a logged load error, repeated ids, unknown keys.
    std::vector<std::string> problems;
  };

  // The tables, loaded into DataTableManager on the first call.
  static const ContentTables& Get();
  // Whether the content check runs: the switch file exists or --check-content was given.
  static bool Enabled();
  // Runs the content check whatever the switch file says.
  static void ForceRun();
  // The names of the twelve tables in the order of their kinds.
  static const std::vector<std::string>& Names();

  // The result for one table name.
  const Table& Find(std::string_view name) const;
  // Whether the source of the table has a row of this id.
  bool Has(std::string_view name, uint32_t id) const { return Find(name).ids.count(id) != 0; }
  // The rows of the table's source in file order, read by the loader's own field conversion.
  template <class T>
  std::vector<T> Rows(std::string_view name) const {
    std::vector<T> rows;
    for (const nlohmann::json& element : Find(name).rows) {
      T row{};
      Util::toObject(row, element);
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // The listed tables that did not load, joined by ", "; empty when all did.
  std::string NotLoaded(std::initializer_list<std::string_view> names) const;

  // A failure message of at most kReportLimit lines for a list of problems.
  static std::string Report(const std::vector<std::string>& problems);
  static constexpr size_t kReportLimit = 60;

 private:
  ContentTables();
  void LoadOne(Table& table) const;

  std::vector<Table> tables_;
};
