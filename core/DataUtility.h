// The reading helpers of the data tables: the table JSON reader and the XML record reader.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Util.h"
#include "engine/Log.h"
#include "engine/Record.h"
#include "engine/RecordXml.h"
#include "engine/Time.h"

class DataUtility {
 public:
  // Reads the first JSON value of the text: integers without a '.' as signed 64-bit (0 when they do not fit),
  // numbers with one as doubles. Nothing for leading characters other than white space (a byte-order mark
  // included), for text that does not parse, or for nesting deeper than kMaxDepth. Text after the value is ignored.
  static std::optional<nlohmann::json> ParseTableJson(std::string_view text);

  // Reads a table text into rows: each object of a top-level array becomes one T, other elements are skipped.
  // A top-level object leaves refObj as it was and sets *gaveObject; no value leaves it as it was.
  // False (with an information line) only when reading raised an error.
  template <engine::Record T>
  static bool DeserializeObject(std::string_view text, std::vector<T>& refObj, bool* gaveObject = nullptr);

  // Reads a record from XML text by element name; nothing for empty text or a failure (logged), and a root
  // element other than rootName (when given) is a failure. A read slower than one second is logged.
  template <engine::Record T>
  static std::optional<T> XMLDeserializeObject(std::string_view text, std::string_view rootName = {});

  // The UTF-8 bytes of the text, without a byte-order mark.
  static std::vector<uint8_t> StringToUTF8ByteArray(std::string_view text);

  static constexpr int kMaxDepth = 64;
};

template <engine::Record T>
bool DataUtility::DeserializeObject(std::string_view text, std::vector<T>& refObj, bool* gaveObject) {
  if (gaveObject) *gaveObject = false;
  try {
    std::optional<nlohmann::json> value = ParseTableJson(text);
    if (!value) return true;
    if (value->is_array()) {
      std::vector<T> rows;
      rows.reserve(value->size());
      for (const nlohmann::json& element : *value) {
        if (!element.is_object()) continue;
        T row{};
        Util::toObject(row, element);
        rows.push_back(std::move(row));
      }
      refObj = std::move(rows);
    } else if (value->is_object()) {
      if (gaveObject) *gaveObject = true;
    }
    return true;
  } catch (const std::exception& e) {
    engine::Log::Info("JSONDeserializeObject error!(type = List<" + Util::RecordName<T>() + ">)\n" + e.what() +
                      "\n  at DataUtility.DeserializeObject\n");
    return false;
  }
}

template <engine::Record T>
std::optional<T> DataUtility::XMLDeserializeObject(std::string_view text, std::string_view rootName) {
  if (text.empty()) return std::nullopt;
  double start = engine::Time::RealTimeSinceStartup();
  std::vector<uint8_t> bytes = StringToUTF8ByteArray(text);
  std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  T record{};
  std::string error;
  std::optional<T> result;
  if (engine::FromXml(utf8, record, &error, rootName)) {
    result = std::move(record);
  } else {
    engine::Log::Error("XMLDeserializeObject<" + Util::RecordName<T>() + ">() Error!\n" + error +
                       "\n  at DataUtility.XMLDeserializeObject");
  }
  double elapsed = (engine::Time::RealTimeSinceStartup() - start) * 1000.0;
  if (elapsed > 1000.0) {
    engine::Log::Info("XMLDeserializeObject<" + Util::RecordName<T>() + "> 花費時間 " + std::to_string(elapsed) +
                      " ms");
  }
  return result;
}
