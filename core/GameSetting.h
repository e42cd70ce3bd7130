// The stored language setting under the key "lang"; the game itself uses the save's language instead.
#pragma once

#include <cstdint>

class GameSetting {
 public:
  static constexpr const char* LANG = "lang";
  // The language read from the store, -1 until first read.
  static int32_t Language;

  // The stored language (0 when absent or not a number), read once.
  static int32_t GetLanguageSetting();
  // Sets the language and stores it under "lang".
  static void SetLanguageSetting(int32_t langIndex);
};
