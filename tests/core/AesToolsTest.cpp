// The enciphered table file: round trip, sizes, fresh keys and the files it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AES.h"
#include "core/AESTools.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

using Corvane::AESTools;
using Corvane::Cryptography::AES;

// Checks the enciphered table file through AESTools, then the AES calls directly. A file is 48
// leading bytes followed by padded ciphertext, and the expected sizes and the refused lengths
// follow from that. The tests that encode a file first create an engine::World and keep it to
// their end. Failures come back as an empty optional with the reason in an error string.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(AesTools, EncodedFileDecodesToTheSameBytesAndHasTheExpectedSize) {
  engine::World world(1);
  struct Case {
    size_t plainSize;
    size_t fileSize;
  };
  // The size is 48 plus the text padded to the next multiple of 16, with at least one byte of
  // padding: 15 bytes give 48 + 16 = 64, 16 give 48 + 32 = 80, and 1000 give 48 + 1008.
  for (const Case& c : {Case{1, 64}, Case{15, 64}, Case{16, 80}, Case{1000, 48 + 1008}}) {
    std::vector<uint8_t> plain(c.plainSize);
    // The pattern repeats only after 256 bytes, so blocks that were swapped or lost would show up
    // in the comparison.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31 + 7);
    auto file = AESTools::EncodeByAES(plain);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->size(), c.fileSize) << c.plainSize;
    auto decoded = AESTools::DecodeByAES(*file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, plain);
  }
}

TEST(AesTools, EachEncodingUsesANewKeyAndIv) {
  engine::World world(2);
  std::vector<uint8_t> plain = Bytes(R"([{"ID":1}])");
  auto first = AESTools::EncodeByAES(plain);
  auto second = AESTools::EncodeByAES(plain);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // The leading bytes are compared on their own, since files could differ in the ciphertext alone.
  EXPECT_NE(std::vector<uint8_t>(first->begin(), first->begin() + 48),
            std::vector<uint8_t>(second->begin(), second->begin() + 48));
  EXPECT_EQ(AESTools::DecodeByAES(*first), plain);
  EXPECT_EQ(AESTools::DecodeByAES(*second), plain);
}

TEST(AesTools, RefusesFilesWithoutWholeValidCiphertext) {
  engine::World world(3);
  // None of these lengths leaves any ciphertext: 0 and 10 end inside the leading 48 bytes, and 48
  // ends right after them.
  for (size_t size : {size_t{0}, size_t{10}, size_t{48}}) {
    // A new capture for each size, so the count of one error belongs to this call.
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(AESTools::DecodeByAES(std::vector<uint8_t>(size, 1), &error).has_value()) << size;
    EXPECT_NE(error.find("iCipherText"), std::string::npos) << size;
    EXPECT_EQ(log.Count(engine::LogKind::Error), 1) << "a file without ciphertext is logged as unreadable";
  }
  std::string error;
  EXPECT_FALSE(AESTools::DecodeByAES(std::vector<uint8_t>(50, 1), &error).has_value()) << "2 bytes of ciphertext";
  EXPECT_FALSE(error.empty());

  std::vector<uint8_t> plain = Bytes("a table text long enough for two blocks");
  auto file = AESTools::EncodeByAES(plain);
  ASSERT_TRUE(file.has_value());
  (*file)[file->size() - 1] ^= 0x5A;
  auto damaged = AESTools::DecodeByAES(*file);
  // Deciphering the damaged block may break the padding or, by chance, leave it valid, so both an
  // empty result and a different text are accepted.
  EXPECT_TRUE(!damaged.has_value() || *damaged != plain) << "a changed last byte never gives the text back";
}

TEST(AesTools, CipherCallsNameTheMissingArgument) {
  std::vector<uint8_t> key(32, 1), iv(16, 2), data(16, 3);
  struct Case {
    bool decrypt;
    std::vector<uint8_t> text, key, iv;
    const char* name;
  };
  // Each case empties exactly one argument, so the name in the error can come from that one alone.
  // Encryption and decryption use different names for the same role.
  const Case cases[] = {
      {true, {}, key, iv, "iCipherText"}, {true, data, {}, iv, "iKey"}, {true, data, key, {}, "iIV"},
      {false, {}, key, iv, "plainText"},  {false, data, {}, iv, "Key"}, {false, data, key, {}, "IV"},
  };
  for (const Case& c : cases) {
    std::string error;
    bool ok = c.decrypt ? AES::DecryptBytesToBytes(c.text, c.key, c.iv, &error).has_value()
                        : AES::EncryptBytesToBytes(c.text, c.key, c.iv, &error).has_value();
    EXPECT_FALSE(ok) << c.name;
    // The colon and space matter: without them an error ending in "iKey" would also pass for
    // "Key".
    EXPECT_TRUE(error.ends_with(std::string(": ") + c.name)) << error;
  }
  auto cipher = AES::EncryptStringToBytes("text", key, iv);
  ASSERT_TRUE(cipher.has_value());
  EXPECT_EQ(AES::DecryptBytesToString(*cipher, key, iv), "text");
}

}  // namespace
