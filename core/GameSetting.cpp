// The stored language setting.
#include "core/GameSetting.h"

#include <charconv>
#include <string>

#include "engine/Prefs.h"

// Keeps the language in a static that starts negative, meaning not read yet; the first get fills
// it from the store, and a set replaces both.
int32_t GameSetting::Language = -1;

int32_t GameSetting::GetLanguageSetting() {
  if (Language < 0) {
    std::string stored = engine::Prefs::GetString(LANG, "0");
    int32_t value = 0;
    auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    // The whole text must parse: "2" gives 2, "2x" gives 0.
    Language = error == std::errc() && end == stored.data() + stored.size() ? value : 0;
  }
  return Language < 0 ? 0 : Language;
}

void GameSetting::SetLanguageSetting(int32_t langIndex) {
  Language = langIndex;
  engine::Prefs::SetString(LANG, std::to_string(langIndex));
}
