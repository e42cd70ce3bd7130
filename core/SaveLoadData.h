// The save store: writes the save record as JSON under "PlayerSaveJ" and reads it back, or the older "PlayerSave" form.
#pragma once

#include <string>

#include "core/PlayerSaveData.h"

class SaveLoadData {
 public:
  // Key of the older form: Base64 of UTF-16LE text of an XML document of the record.
  static constexpr const char* SAVE_NAME = "PlayerSave";
  // Key of the JSON form, the only one written.
  static constexpr const char* SAVE_NAME_J = "PlayerSaveJ";
  // Key that keeps an unreadable JSON save so that the next save does not destroy its only copy.
  static constexpr const char* SAVE_NAME_J_BROKEN = "PlayerSaveJ_Broken";

  // Writes the record as JSON under "PlayerSaveJ", commits the store at once and returns the text.
  static std::string SaveDataJ(const PlayerSaveData& data);
  // Reads the JSON form; a new record when the key is missing or its text is unreadable (kept aside, logged).
  static PlayerSaveData LoadDataJ();
  // Reads the older form; a new record when the key is missing or any decoding step fails (logged).
  static PlayerSaveData LoadData();
};
