// Turns a table source (the JSON text of one data table) into the enciphered table file the game ships.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TablePack {
 public:
  // Whether the text is a table source: JSON without a byte-order mark holding exactly one array whose
  // elements are all objects; false with the reason in error otherwise.
  static bool Validate(std::string_view text, std::string* error = nullptr);
  // The table file of a valid source: key, initialisation vector and ciphertext of the text exactly as
  // written. Key and vector come from the text's SHA-256, so the same text always gives the same file.
  // Nothing, with the reason in error, for a text that fails Validate.
  static std::optional<std::vector<uint8_t>> Pack(std::string_view text, std::string* error = nullptr);
  // Reads the source file, packs it and writes the table file (through a temporary file and a rename, so a
  // failed run leaves no half-written file); false with the reason, naming the file, in error.
  static bool PackFile(const std::string& sourcePath, const std::string& outputPath, std::string* error = nullptr);
};
