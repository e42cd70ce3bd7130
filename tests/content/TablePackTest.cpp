// The table packer: what it accepts, and files that the game's own decoder turns back into the exact source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "core/AESTools.h"
#include "tools/table-pack/TablePack.h"

namespace {

// Packs small tables and reads them back through AESTools, so that the packer and the game's
// decoder are held to one file format. Pack works on text in memory and PackFile from path to
// path; both report a refusal through their result and an error text. Decode returns "<failed>"
// for a file that does not decipher, so a comparison fails with a readable message instead of
// reading an empty optional.
std::string Decode(const std::vector<uint8_t>& file) {
  auto plain = Corvane::AESTools::DecodeByAES(file);
  return plain ? std::string(plain->begin(), plain->end()) : std::string("<failed>");
}

TEST(TablePack, FileDecodesToTheSourceTextExactlyAsWritten) {
  // Layout, spacing and non-ASCII text are kept: the file holds the source, not a re-written form of it.
  const std::string source =
      "[\n  {\"ID\": 1, \"Content\": [\"劍\", \"剣\", \"Sword\", \"剑\", \"검\"]},\n  {\"ID\": 2}\n]\n";
  auto file = TablePack::Pack(source);
  ASSERT_TRUE(file);
  EXPECT_EQ(Decode(*file), source);
  // Padding adds 1 to 16 bytes, so the ciphertext is longer than the source even when that fills
  // whole blocks: 15 bytes take 16, and 16 take 32.
  EXPECT_EQ(file->size(), Corvane::AESTools::kHeaderSize + (source.size() / 16 + 1) * 16);
}

TEST(TablePack, SameSourceGivesTheSameFileAndAnotherSourceAnotherKey) {
  auto first = TablePack::Pack(R"([{"ID":1}])");
  auto again = TablePack::Pack(R"([{"ID":1}])");
  auto other = TablePack::Pack(R"([{"ID":2}])");
  ASSERT_TRUE(first && again && other);
  // Packing must be repeatable, unlike AESTools::EncodeByAES, which gives a new file for the same
  // bytes each time.
  EXPECT_EQ(*first, *again);
  EXPECT_FALSE(std::equal(first->begin(), first->begin() + 48, other->begin()));
}

TEST(TablePack, AcceptsOnlyAnArrayOfRowObjects) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "not valid JSON"},
      {R"([{"ID":1},])", "not valid JSON"},
      {R"([{"ID":1}] [])", "not valid JSON"},
      {R"({"ID":1})", "object, not an array"},
      {R"("rows")", "string, not an array"},
      {R"([{"ID":1}, 2])", "element 1 is a JSON number"},
      {R"([[]])", "element 0 is a JSON array"},
      {"\xEF\xBB\xBF[{\"ID\":1}]", "byte-order mark"},
      {"[{\"Art2D\":\"\xFF\"}]", "not valid JSON"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so the reason found below cannot be left over from the case
    // before.
    std::string error;
    EXPECT_FALSE(TablePack::Pack(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
  }
  // An array without rows and a row without fields both pass; Validate does not ask for an ID.
  EXPECT_TRUE(TablePack::Validate("[]"));
  EXPECT_TRUE(TablePack::Validate(" [ {} ] \n"));
}

TEST(TablePack, PackFileNamesTheSourceOnFailureAndLeavesNoOutput) {
  // The process id keeps test runs at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("table-pack-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string bad = (dir / "bad.json").string();
  const std::string good = (dir / "good.json").string();
  // The unnamed streams close at the end of their statements, so both files are complete before
  // PackFile reads them.
  std::ofstream(bad) << R"({"ID": 1})";
  std::ofstream(good) << R"([{"ID": 1}])";
  // Nothing here creates the "json" directory, so the successful call below also shows that
  // PackFile makes it.
  const std::string output = (dir / "json" / "out.bytes").string();

  std::string error;
  EXPECT_FALSE(TablePack::PackFile(bad, output, &error));
  EXPECT_NE(error.find(bad), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_FALSE(TablePack::PackFile((dir / "absent.json").string(), output, &error));

  ASSERT_TRUE(TablePack::PackFile(good, output, &error)) << error;
  std::ifstream in(output, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Decode(file), R"([{"ID": 1}])");
  std::filesystem::remove_all(dir);
}

}  // namespace
