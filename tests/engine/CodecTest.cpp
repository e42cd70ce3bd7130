// The byte codecs: AES-256-CBC, LZMA, Base64 and UTF-16LE, both ways and against damaged input.
#include "engine/Aes.h"
#include "engine/Base64.h"
#include "engine/Lzma.h"
#include "engine/Utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

using Bytes = std::vector<uint8_t>;
using engine::Aes;
using engine::Base64;
using engine::Lzma;
using engine::Utf16;

// Reads two hex digits per byte, so "0a1b" gives 0x0a and 0x1b. A last single digit is dropped,
// and std::stoi throws on a pair that does not start with a hex digit.
Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty text.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Repeatable filler that hardly compresses: the same size and seed give the same bytes on each
// run, so a failure can be reproduced.
Bytes Noise(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (auto& b : bytes) {
    // Unsigned arithmetic wraps at 2^32 by definition, which this generator relies on. The byte is
    // taken from the top because the low bits of such a sequence repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

// ---------------------------------------------------------------- AES

const Bytes kKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = FromHex("000102030405060708090a0b0c0d0e0f");

TEST(Aes, MatchesTheStandardCbcVectorsAndAddsAFullPaddingBlock) {
  const Bytes plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const Bytes expected = FromHex(
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
  Bytes cipher = Aes::EncryptCbc(kKey, kIv, plain);
  // The 64 plaintext bytes fill four blocks exactly, so the padding needs a fifth block of its
  // own: 64 + 16 = 80.
  ASSERT_EQ(cipher.size(), 80u);
  // The standard vectors are unpadded, so only the first 64 bytes can be compared with them.
  EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), expected);
  EXPECT_EQ(Aes::DecryptCbc(kKey, kIv, cipher), plain);
}

TEST(Aes, CipherLengthIsTheNextWholeBlockAndDecryptingGivesThePlaintextBack) {
  // The sizes lie on both sides of a block edge, where a padding mistake would show, plus nothing
  // at all and a longer text.
  for (size_t size : {0u, 1u, 15u, 16u, 17u, 1000u}) {
    SCOPED_TRACE(size);
    Bytes plain = Noise(size, static_cast<uint32_t>(size));
    Bytes cipher = Aes::EncryptCbc(kKey, kIv, plain);
    // At least one padding byte is added, so an exact multiple grows by a whole block: 15 gives
    // 16, 16 gives 32, 17 gives 32 and 1000 gives 1008.
    EXPECT_EQ(cipher.size(), 16 * (size / 16 + 1));
    EXPECT_EQ(Aes::DecryptCbc(kKey, kIv, cipher), plain);
  }
}

TEST(Aes, BadSizesAndBadPaddingAreRefusedWithAReason) {
  const Bytes good = Aes::EncryptCbc(kKey, kIv, FromText("some table text"));
  // Without its padding block, the last block is plaintext ending in 0x00, which is never valid padding.
  Bytes plainEndingInZero = Noise(32, 7);
  plainEndingInZero.back() = 0;
  Bytes unpadded = Aes::EncryptCbc(kKey, kIv, plainEndingInZero);
  // The 32 plaintext bytes encrypt to 48. Cutting off the last 16 removes the padding block and
  // leaves whole blocks, so the size check passes and the padding check is the one that refuses.
  unpadded.resize(32);
  // Each row spoils one thing and leaves the rest valid, so the reason, searched for as part of
  // the error text, shows which check refused it.
  struct Case {
    const char* name;
    Bytes key, iv, cipher;
    const char* reason;
  } cases[] = {
      {"short key", Bytes(31, 1), kIv, good, "key"},
      {"long key", Bytes(33, 1), kIv, good, "key"},
      {"short iv", kKey, Bytes(15, 1), good, "IV"},
      {"no ciphertext", kKey, kIv, {}, "empty"},
      {"partial block", kKey, kIv, Bytes(good.begin(), good.begin() + 2), "blocks"},
      {"bad padding", kKey, kIv, unpadded, "padding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Aes::DecryptCbc(c.key, c.iv, c.cipher, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The error pointer is optional; a refusal without one must still return empty instead of
  // writing through null.
  EXPECT_FALSE(Aes::DecryptCbc(kKey, kIv, unpadded)) << "no error text asked for";
}

// ---------------------------------------------------------------- LZMA

// Packed by another encoder: size field "unknown" (all 0xFF) and an end marker, dictionary 64 KiB.
const Bytes kForeignStream = {
    0x5d, 0x00, 0x00, 0x01, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x23, 0x1b, 0xca,
    0x46, 0x89, 0x05, 0x54, 0xf3, 0xf6, 0xbf, 0x2f, 0x9c, 0xbf, 0xe6, 0x4f, 0x49, 0xd6, 0x9a, 0x12, 0xb8,
    0xb1, 0xbf, 0x91, 0x62, 0x22, 0x5b, 0x70, 0x01, 0xc2, 0x55, 0xe5, 0xc7, 0xd9, 0xad, 0xa2, 0xad, 0x39,
    0x14, 0x75, 0xee, 0xdc, 0x62, 0xd8, 0x8d, 0x03, 0x28, 0x5a, 0x57, 0x15, 0xff, 0xf9, 0x9d, 0xab, 0x80};

// The text packed in kForeignStream: 12 copies of a 41-character sentence, 492 bytes. That is well
// over the limit of 100 used in the refusal test.
std::string ForeignPlain() {
  std::string plain;
  for (int i = 0; i < 12; ++i) plain += "Forge bundle, packed by another encoder. ";
  return plain;
}

// Overwrites the size field of an LZMA header, which follows one properties byte and four
// dictionary bytes. The stream must hold at least 13 bytes, and being passed by value it leaves
// the caller's copy alone.
Bytes WithSize(Bytes stream, uint64_t size) {
  // Little-endian, lowest byte first: a size of 492 (0x01EC) puts 0xEC in stream[5], 0x01 in
  // stream[6] and zero in the other six.
  for (int i = 0; i < 8; ++i) stream[5 + i] = static_cast<uint8_t>(size >> (8 * i));
  return stream;
}

TEST(Lzma, EncodeWritesTheSizeAndDecodeGivesTheBytesBack) {
  std::string text;
  while (text.size() < 200'000) text += "{\"ItemID\":1001,\"Name\":\"鐵劍\"},";
  // No bytes, a single byte, text that repeats a lot, and noise that cannot shrink, so the encoder
  // also meets output larger than its input.
  const Bytes cases[] = {{}, {42}, FromText(text), Noise(300'000, 3)};
  for (const Bytes& plain : cases) {
    SCOPED_TRACE(plain.size());
    Bytes packed = Lzma::Encode(plain);
    // Must stop the test when it fails, since WithSize on the next line writes up to index 12
    // without checking.
    ASSERT_GE(packed.size(), 13u);
    // Writing the true size over the field changes nothing only if the encoder had already put
    // that size there.
    EXPECT_EQ(packed, WithSize(packed, plain.size())) << "the header holds the size";
    std::string error;
    // The limit passed is exactly the plaintext size, which shows that the limit itself is still
    // allowed.
    EXPECT_EQ(Lzma::Decode(packed, plain.size(), &error), plain) << error;
  }
  EXPECT_LT(Lzma::Encode(FromText(text)).size(), text.size() / 10);
}

TEST(Lzma, ReadsAnotherEncodersStreamWithOrWithoutItsSize) {
  const Bytes plain = FromText(ForeignPlain());
  std::string error;
  // The size field says "unknown", so the decoder has to stop at the end marker, and the limit is
  // the only bound on the output.
  EXPECT_EQ(Lzma::Decode(kForeignStream, 1 << 20, &error), plain) << error;
  // With the size filled in, the end marker is still in the data after the last byte, and the
  // stream must decode all the same.
  EXPECT_EQ(Lzma::Decode(WithSize(kForeignStream, plain.size()), plain.size(), &error), plain) << error;
}

TEST(Lzma, RefusesShortHeadersOversizeTruncationAndBadProperties) {
  const Bytes plain = Noise(5000, 9);
  const Bytes packed = Lzma::Encode(plain);
  Bytes badProperties = packed;
  // The properties byte is (pb * 5 + lp) * 9 + lc, at most (4 * 5 + 4) * 9 + 8 = 224, so 225 is
  // the first value out of range.
  badProperties[0] = 225;
  struct Case {
    const char* name;
    Bytes data;
    // The limit is inclusive, so the oversize row passes one byte less than the plaintext. The
    // "negative size" row sets 2^63 against a limit of 2^63 - 1: as a signed number it would be
    // negative and slip under the limit.
    uint64_t maxSize;
    const char* reason;
  } cases[] = {
      {"short header", Bytes(packed.begin(), packed.begin() + 12), 1 << 20, "header"},
      {"size above the limit", packed, plain.size() - 1, "limit"},
      {"negative size", WithSize(packed, uint64_t{1} << 63), UINT64_MAX >> 1, "limit"},
      {"truncated", Bytes(packed.begin(), packed.end() - 20), 1 << 20, "truncated"},
      {"size larger than the data", WithSize(packed, plain.size() + 1), 1 << 20, ""},
      {"bad properties", badProperties, 1 << 20, "properties"},
      {"unknown size beyond the limit", kForeignStream, 100, "limit"},
      {"unknown size without an end marker", WithSize(packed, UINT64_MAX), 1 << 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Lzma::Decode(c.data, c.maxSize, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(Lzma, BytesAfterACompleteStreamAreIgnoredWithAWarning) {
  const Bytes plain = FromText("bundle");
  Bytes packed = Lzma::Encode(plain);
  // Three bytes that belong to no stream; the plaintext must still come back, with the number of
  // leftover bytes named in the warning.
  packed.insert(packed.end(), {1, 2, 3});
  engine::LogCapture capture;
  EXPECT_EQ(Lzma::Decode(packed, 100), plain);
  EXPECT_TRUE(capture.Contains(engine::LogKind::Warning, "3 bytes"));
}

TEST(Lzma, ADictionaryLargerThanTheDataIsCutDownAndStillDecodes) {
  Bytes packed = Lzma::Encode(FromText("small"));
  // Bytes 1 to 4 hold the dictionary size, here raised to 0xFFFFFFFF, almost 4 GiB. Five bytes of
  // data must decode without that much memory being needed.
  for (int i = 1; i <= 4; ++i) packed[i] = 0xff;
  EXPECT_EQ(Lzma::Decode(packed, 100), FromText("small"));
}

// ---------------------------------------------------------------- Base64

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  // The rows step through each length modulo three: one byte left over ends in "==", two end in
  // "=", and a full group has no padding.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, text] : cases) {
    EXPECT_EQ(Base64::Encode(FromText(plain)), text);
    EXPECT_EQ(Base64::Decode(text), FromText(plain)) << text;
  }
  // Each byte value once, so the whole alphabet is used. 256 is 85 groups of three and one byte
  // over, so the padding is covered too.
  Bytes every(256);
  for (int i = 0; i < 256; ++i) every[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(Base64::Decode(Base64::Encode(every)), every);
  EXPECT_EQ(Base64::Decode(" Zm9v\r\nYmE=\n"), FromText("fooba")) << "whitespace is skipped";
}

TEST(Base64, RefusesBadCharactersLengthsAndPadding) {
  // Among these are lengths that are no multiple of four, the "-" and "_" of the URL alphabet,
  // padding at the front or too long, and data that goes on after padding.
  for (const char* text : {"Zm9", "Zm9vY", "Zm9v!A==", "Zm-v", "Zm_v", "=Zm9", "Z===", "Zg=a", "Zg==Zg==", "Zg==="}) {
    EXPECT_FALSE(Base64::Decode(text)) << text;
  }
}

// ---------------------------------------------------------------- UTF-16

TEST(Utf16, ConvertsEveryPlaneBothWays) {
  // Code units are stored low byte first, so 0x2D, 0x4E is U+4E2D. The emoji needs a surrogate
  // pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
  const std::pair<Bytes, std::string> cases[] = {
      {{0x41, 0x00}, "A"},
      {{0xE9, 0x00}, "é"},
      {{0x2D, 0x4E, 0x87, 0x65}, "中文"},
      {{0x3D, 0xD8, 0x00, 0xDE}, "😀"},
      {{0xFF, 0xFF}, "\xEF\xBF\xBF"},
      {{}, ""},
  };
  for (const auto& [le, utf8] : cases) {
    EXPECT_EQ(Utf16::LeToUtf8(le), utf8);
    EXPECT_EQ(Utf16::Utf8ToLe(utf8), le) << utf8;
  }
  // Kept out of the table because it does not survive a round trip: the mark is lost on the way to
  // UTF-8.
  EXPECT_EQ(Utf16::LeToUtf8(Bytes{0xFF, 0xFE, 0x3C, 0x00}), "<") << "the byte-order mark is dropped";
}

TEST(Utf16, RefusesOddLengthsAndUnpairedSurrogates) {
  // In order: two odd lengths, a high surrogate at the end, a high one before a letter, a low one
  // with no high before it, and two high ones in a row, where the valid pair at the end must not
  // hide the first.
  const Bytes cases[] = {
      {0x41},
      {0x41, 0x00, 0x42},
      {0x3D, 0xD8},
      {0x3D, 0xD8, 0x41, 0x00},
      {0x00, 0xDE, 0x41, 0x00},
      {0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE},
  };
  for (const Bytes& le : cases) EXPECT_FALSE(Utf16::LeToUtf8(le)) << le.size();
}

TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
  // The number is how many replacements are expected, one for each malformed byte. The truncated
  // pair E4 B8 gives two, and the encoded surrogate ED A0 80 gives three.
  const std::pair<std::string, int> cases[] = {
      {"\xC3", 1}, {"\xC0\xAF", 2}, {"\xED\xA0\x80", 3}, {"\xF4\x90\x80\x80", 4}, {"\x80", 1}, {"\xE4\xB8", 2},
  };
  for (const auto& [utf8, replacements] : cases) {
    // The added letter shows that decoding picks up again right after the bad bytes; a decoder
    // that took "A" as the continuation of C3 would lose it.
    Bytes le = Utf16::Utf8ToLe(utf8 + "A");
    Bytes expected;
    // U+FFFD in little-endian order.
    for (int i = 0; i < replacements; ++i) expected.insert(expected.end(), {0xFD, 0xFF});
    expected.insert(expected.end(), {0x41, 0x00});
    EXPECT_EQ(le, expected) << replacements;
  }
}

}  // namespace
