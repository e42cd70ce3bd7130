// The save store over the preference store: the JSON form, the older Base64 XML form and the keeping of a broken save.
#include "core/SaveLoadData.h"

#include <span>

#include "engine/Base64.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/RecordJson.h"
#include "engine/RecordXml.h"
#include "engine/Utf16.h"

namespace {

// Length in characters, as the save log reports it.
size_t CharacterCount(std::string_view utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

PlayerSaveData Repaired(PlayerSaveData data) {
  data.Repair();
  return data;
}

}  // namespace

std::string SaveLoadData::SaveDataJ(const PlayerSaveData& data) {
  std::string text = engine::ToJson(data);
  engine::Prefs::SetString(SAVE_NAME_J, text);
  if (engine::Prefs::Save()) {
    engine::Log::Info("---  Saving Succed_J... ---       StringLen = " + std::to_string(CharacterCount(text)));
  } else {
    engine::Log::Error("---  Saving failed: the store did not commit ---");
  }
  return text;
}

PlayerSaveData SaveLoadData::LoadDataJ() {
  if (!engine::Prefs::HasKey(SAVE_NAME_J)) return PlayerSaveData{};
  std::string text = engine::Prefs::GetString(SAVE_NAME_J);
  PlayerSaveData data;
  if (engine::FromJson(text, data)) return Repaired(std::move(data));
  // Keep the unreadable text aside before a new save replaces it under the main key.
  engine::Prefs::SetString(SAVE_NAME_J_BROKEN, text);
  engine::Prefs::Save();
  // The parser's message can quote a piece of the text, and save text never goes to the log.
  engine::Log::Error("save under " + std::string(SAVE_NAME_J) + " is not readable JSON (" +
                     std::to_string(CharacterCount(text)) + " characters); kept under " + SAVE_NAME_J_BROKEN +
                     ", starting a new save");
  return PlayerSaveData{};
}

PlayerSaveData SaveLoadData::LoadData() {
  if (!engine::Prefs::HasKey(SAVE_NAME)) return PlayerSaveData{};
  auto bytes = engine::Base64::Decode(engine::Prefs::GetString(SAVE_NAME));
  if (!bytes) {
    engine::Log::Error("older save is not Base64 text");
    return PlayerSaveData{};
  }
  auto xml = engine::Utf16::LeToUtf8(std::span<const uint8_t>(*bytes));
  if (!xml) {
    engine::Log::Error("older save is not UTF-16 text");
    return PlayerSaveData{};
  }
  PlayerSaveData data;
  std::string error;
  if (!engine::FromXml(*xml, data, &error)) {
    engine::Log::Error("older save is not a readable record: " + error);
    return PlayerSaveData{};
  }
  return Repaired(std::move(data));
}
