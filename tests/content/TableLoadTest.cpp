// Each of the twelve tables is written, packed by the build, deciphers to its source and loads without a logged error.
#include <gtest/gtest.h>

#include "tests/content/ContentCheck.h"

namespace {

class TableLoad : public ContentCheck, public testing::WithParamInterface<std::string> {};

TEST_P(TableLoad, IsWrittenPackedAndLoadsCleanlyWithUniqueIdsAndKnownKeys) {
  const ContentTables::Table& table = Tables().Find(GetParam());
  EXPECT_TRUE(table.problems.empty()) << ContentTables::Report(table.problems);
}

INSTANTIATE_TEST_SUITE_P(ContentTables, TableLoad, testing::ValuesIn(ContentTables::Names()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
