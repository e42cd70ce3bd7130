// Entry of content_tests: GoogleTest's options, plus --check-content to run the content check without the switch file.
#include <gtest/gtest.h>

#include <string_view>

#include "tests/content/ContentTables.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--check-content") ContentTables::ForceRun();
  }
  return RUN_ALL_TESTS();
}
