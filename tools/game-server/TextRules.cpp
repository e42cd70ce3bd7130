// Strict parsing of form texts: anything that is not plainly the expected value is refused.
#include "tools/game-server/TextRules.h"

namespace gameserver {

// Checks and converts short texts without locale or exceptions. The parsers return nothing at the
// first character that does not fit, so a result stands for the whole text.
std::optional<int64_t> TextRules::ParseCount(std::string_view text, int64_t max) {
  // Ten digits reach at most 9999999999, so the sum below cannot overflow 64 bits. Leading zeros
  // count towards the ten.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

bool TextRules::IsAlnum(std::string_view text, size_t length) {
  if (text.size() != length) return false;
  for (const char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return true;
}

std::optional<size_t> TextRules::Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    size_t extra = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      code = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // at + extra is the index of the sequence's last byte, so a lone C3 at the end is refused
    // before anything is read past it.
    if (at + extra >= utf8.size() && extra > 0) return std::nullopt;
    for (size_t i = 1; i <= extra; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each following byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the 0x80 that a two-byte form must reach, and is refused.
    if (code < kSmallest[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
    // Code points from U+10000 take a surrogate pair, so F0 9F 98 80 (U+1F600) counts as 2.
    units += code >= 0x10000 ? 2 : 1;
    at += extra + 1;
  }
  return units;
}

bool TextRules::HasRefusedCharacter(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 are negative; without the cast they would pass
    // for control characters.
    if (c == '\'' || c == '\\' || c == ';' || c == '*' || c == ',' || static_cast<unsigned char>(c) < 0x20 ||
        c == 0x7F) {
      return true;
    }
  }
  return false;
}

std::string TextRules::GroupThousands(int64_t value) {
  const bool negative = value < 0;
  // Through the unsigned magnitude, so that the smallest 64-bit value has one too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in when a multiple of three digits remains: 1234567 gets one before the 2 (six
    // left) and one before the 5 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace gameserver
