// The key-value preference store: one SQLite file, changes held in memory until Save commits them at once.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  // Opens (creating when missing, with its folder) the store in this file; false with a logged error.
  static bool Open(const std::string& dbFile);
  // Opens a store that lives only in memory, for tests.
  static void OpenMemory();
  // Closes the store; changes not saved are dropped with a warning.
  static void Close();

  // Whether the key holds a value, pending changes included.
  static bool HasKey(std::string_view key);
  // The key's value, pending changes included, or the fallback when the key holds none.
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  // Sets the key's value; it reaches the file at the next Save.
  static void SetString(std::string_view key, std::string_view value);
  // Removes the key; the removal reaches the file at the next Save.
  static void DeleteKey(std::string_view key);
  // Removes every key; the removal reaches the file at the next Save.
  static void DeleteAll();
  // Writes every pending change in one transaction; false with a logged error, the changes kept pending.
  static bool Save();
};

}  // namespace engine
