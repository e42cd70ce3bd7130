// Checks and conversions of the texts that arrive in form fields, shared by every script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

class TextRules {
 public:
  // A non-negative decimal of at most 10 digits within 0..max, nothing for anything else (signs, blanks, letters).
  static std::optional<int64_t> ParseCount(std::string_view text, int64_t max = INT32_MAX);
  // Whether the text is exactly length ASCII letters or digits.
  static bool IsAlnum(std::string_view text, size_t length);
  // The number of UTF-16 units of UTF-8 text (what the game counts), nothing for text that is not UTF-8.
  static std::optional<size_t> Utf16Length(std::string_view utf8);
  // Whether the text holds a character that the game refuses in names and chat: ' \ ; * , or a control character.
  static bool HasRefusedCharacter(std::string_view text);
  // The number in decimal with "," between groups of three digits.
  static std::string GroupThousands(int64_t value);
};

}  // namespace gameserver
