// The fixture of the content check: skipped until the content is complete, and the shared reference helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/content/ContentTables.h"

class ContentCheck : public testing::Test {
 protected:
  void SetUp() override {
    if (!ContentTables::Enabled()) {
      GTEST_SKIP() << "content check is off until tests/content/ENABLED exists; run content_tests --check-content "
                      "to see what the content still lacks";
    }
  }

  const ContentTables& Tables() const { return ContentTables::Get(); }

  // True when all listed tables loaded; otherwise records a failure naming the missing ones.
  bool Need(std::initializer_list<std::string_view> names) const {
    std::string missing = Tables().NotLoaded(names);
    if (missing.empty()) return true;
    ADD_FAILURE() << "needs the table(s) " << missing << ", which did not load (see ContentTables/TableLoad)";
    return false;
  }

  // Records a problem when a non-zero id names no row of the table.
  void Ref(std::string_view table, uint32_t id, const std::string& where) {
    if (id != 0 && !Tables().Has(table, id)) {
      problems.push_back(where + " names " + std::string(table) + " " + std::to_string(id) + ", which does not exist");
    }
  }
  // Records a problem when an id that must be set is 0 or names no row of the table.
  void RefNeeded(std::string_view table, uint32_t id, const std::string& where) {
    if (id == 0) {
      problems.push_back(where + " is 0 but must name a row of " + std::string(table));
      return;
    }
    Ref(table, id, where);
  }

  std::vector<std::string> problems;
};

// Fails with the list of problems gathered by the test.
#define EXPECT_NO_PROBLEMS() EXPECT_TRUE(problems.empty()) << ContentTables::Report(problems)
