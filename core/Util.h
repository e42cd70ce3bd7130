// The JSON-to-record mapper of the data tables: fills a record's listed fields from one parsed JSON object.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Record.h"

// Maps parsed JSON onto records whose field types are known at compile time. toObject walks the
// record's fields, looks each one up in the JSON object and hands the value to convertObject,
// which fills nested records through toObject, lists through ConvertElement and scalars through
// StandardConvert. Failures travel up as false with a text in error, and toObject turns them into
// log lines, so a bad value costs its own field and not the row. toObject converts into a copy and
// replaces the field only on success.
class Util {
 public:
  // Fills the fields of target whose names are keys of dict; a value that does not convert leaves its field
  // as it was and logs. A top-level row logs six lines per failure, a nested record (nested = true) two.
  template <engine::Record T>
  static T& toObject(T& target, const nlohmann::json& dict, bool nested = false);

  // Converts one parsed JSON value to a field's type by the table rules; false with the reason in error.
  template <class F>
  static bool convertObject(const nlohmann::json& value, F& out, std::string& error);

  // The name of a field type as the loader's log lines show it ("UInt16", "String[]", a record's name).
  template <class F>
  static std::string TypeName();

  // The name of a record type for log lines.
  template <engine::Record T>
  static std::string RecordName();

 private:
  template <class F>
  static bool StandardConvert(const nlohmann::json& value, F& out, std::string& error);
  template <class F>
  static bool ConvertElement(const nlohmann::json& element, F& out, std::string& error);
  // The overflow flag separates a number outside the 64-bit range from text that is no number, so
  // that the caller can choose the matching error.
  static bool ParseInteger(const std::string& text, int64_t& out, bool& overflow);
  static bool ParseFlag(const std::string& text, bool& out);
  static std::string DoubleText(double value);
  static std::string JsonKindName(const nlohmann::json& value);
};

template <engine::Record T>
std::string Util::RecordName() {
  // A record type without a kTypeName member still compiles and is logged as plain "Record".
  if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else {
    return "Record";
  }
}

// Lists recurse on their element type, so a vector of int32_t reads "Int32[]". The final assertion
// depends on F, so an unsupported type such as double stops the build only once a record uses it.
template <class F>
std::string Util::TypeName() {
  if constexpr (std::same_as<F, bool>) return "Boolean";
  else if constexpr (std::same_as<F, uint8_t>) return "Byte";
  else if constexpr (std::same_as<F, int8_t>) return "SByte";
  else if constexpr (std::same_as<F, uint16_t>) return "UInt16";
  else if constexpr (std::same_as<F, int16_t>) return "Int16";
  else if constexpr (std::same_as<F, uint32_t>) return "UInt32";
  else if constexpr (std::same_as<F, int32_t>) return "Int32";
  else if constexpr (std::same_as<F, uint64_t>) return "UInt64";
  else if constexpr (std::same_as<F, int64_t>) return "Int64";
  else if constexpr (std::same_as<F, std::string>) return "String";
  else if constexpr (engine::IsVector<F>::value) return TypeName<typename F::value_type>() + "[]";
  else if constexpr (engine::Record<F>) return RecordName<F>();
  else static_assert(sizeof(F) == 0, "field type not supported by the table mapper");
}

template <engine::Record T>
T& Util::toObject(T& target, const nlohmann::json& dict, bool nested) {
  // Anything but an object leaves target untouched, without a log line.
  if (!dict.is_object()) return target;
  // The search goes by field, so JSON keys without a matching field are ignored and a field
  // without a key keeps its value.
  target.VisitFields([&](const char* name, auto& field) {
    auto it = dict.find(name);
    if (it == dict.end()) return;
    using F = std::remove_cvref_t<decltype(field)>;
    // Null must be caught before convertObject, whose scalar path would report it as a failed
    // cast. The field keeps its value, unlike a null inside a list, which becomes a default
    // element.
    if (it->is_null()) {
      if (nested) engine::Log::Info(std::string("null value: ") + name);
      return;
    }
    F converted = field;
    std::string error;
    if (convertObject(*it, converted, error)) {
      field = std::move(converted);
      return;
    }
    std::string trace = std::string("  at Util.convertObject(") + TypeName<F>() + ") for " + RecordName<T>() + "." + name;
    if (!nested) {
      engine::Log::Error(RecordName<T>());
      engine::Log::Error(it->dump());
      engine::Log::Error(name);
      engine::Log::Error(TypeName<F>());
    }
    engine::Log::Error(std::string(name) + " : " + error);
    engine::Log::Error(trace);
  });
  return target;
}

template <class F>
bool Util::convertObject(const nlohmann::json& value, F& out, std::string& error) {
  if (value.is_object()) {
    // An object becomes a default value of the field's type filled from it; texts and lists have no such default.
    if constexpr (engine::Record<F>) {
      // Starts from a default record, not from the field's present one, so keys missing from the
      // object end at the type's defaults. A bad field inside is logged by the inner call and does
      // not fail the outer field.
      F filled{};
      toObject(filled, value, true);
      out = std::move(filled);
      return true;
    } else if constexpr (std::is_arithmetic_v<F>) {
      // An object given for a number or flag counts as zero or false: {} for an int32_t field
      // stores 0 without an error.
      out = F{};
      return true;
    } else {
      error = "No parameterless constructor defined for type '" + TypeName<F>() + "'.";
      return false;
    }
  }
  if (value.is_array()) {
    if constexpr (engine::IsVector<F>::value) {
      using E = typename F::value_type;
      F result;
      result.reserve(value.size());
      for (const nlohmann::json& element : value) {
        E converted{};
        // One failed element drops the whole list: [1, "x", 3] for an int32_t list stops at "x",
        // and the field keeps its old contents.
        if (!ConvertElement(element, converted, error)) return false;
        result.push_back(std::move(converted));
      }
      out = std::move(result);
      return true;
    } else {
      error = "Invalid cast from 'List' to '" + TypeName<F>() + "'.";
      return false;
    }
  }
  return StandardConvert(value, out, error);
}

template <class F>
bool Util::ConvertElement(const nlohmann::json& element, F& out, std::string& error) {
  // A null holds its place as a default value, so [5, null, 7] becomes 5, 0, 7 and later indexes
  // do not shift.
  if (element.is_null()) {
    out = F{};
    return true;
  }
  if constexpr (engine::Record<F>) {
    if (element.is_object()) {
      toObject(out, element, true);
      return true;
    }
  }
  // Stricter than convertObject: an object for a number element is refused instead of becoming
  // zero, and a list inside a list is refused too.
  if (element.is_object() || element.is_array()) {
    error = "Invalid cast from '" + JsonKindName(element) + "' to '" + TypeName<F>() + "'.";
    return false;
  }
  return StandardConvert(element, out, error);
}

template <class F>
bool Util::StandardConvert(const nlohmann::json& value, F& out, std::string& error) {
  const std::string cast = "Invalid cast from '" + JsonKindName(value) + "' to '" + TypeName<F>() + "'.";
  if constexpr (std::same_as<F, bool>) {
    if (value.is_boolean()) out = value.get<bool>();
    else if (value.is_number_integer()) out = value.get<int64_t>() != 0;
    else if (value.is_number_float()) out = value.get<double>() != 0.0;
    else if (value.is_string()) {
      // Text must spell true or false, so "1" is refused here although the number 1 is accepted
      // above.
      if (!ParseFlag(value.get_ref<const std::string&>(), out)) {
        error = "String was not recognized as a valid Boolean.";
        return false;
      }
    } else {
      error = cast;
      return false;
    }
    return true;
  } else if constexpr (std::is_integral_v<F>) {
    const std::string range = "Value was either too large or too small for " + TypeName<F>() + ".";
    int64_t whole = 0;
    if (value.is_boolean()) {
      whole = value.get<bool>() ? 1 : 0;
    } else if (value.is_number_integer()) {
      whole = value.get<int64_t>();
    } else if (value.is_number_float()) {
      // Rounded to the nearest integer, ties to even, before the range check.
      double rounded = std::nearbyint(value.get<double>());
      // The upper bound is exclusive because 2^63 fits a double but lies one past the largest
      // int64_t. The negated test also catches NaN, which fails both comparisons; the cast below
      // would be undefined for such values.
      if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
        error = range;
        return false;
      }
      whole = static_cast<int64_t>(rounded);
    } else if (value.is_string()) {
      bool overflow = false;
      if (!ParseInteger(value.get_ref<const std::string&>(), whole, overflow)) {
        error = overflow ? range : "Input string was not in a correct format.";
        return false;
      }
    } else {
      error = cast;
      return false;
    }
    if constexpr (std::is_unsigned_v<F>) {
      // The sign is tested first because the cast would turn -1 into a huge positive number. For
      // uint8_t, 255 passes and 256 is refused.
      if (whole < 0 || static_cast<uint64_t>(whole) > std::numeric_limits<F>::max()) {
        error = range;
        return false;
      }
    } else {
      if (whole < std::numeric_limits<F>::min() || whole > std::numeric_limits<F>::max()) {
        error = range;
        return false;
      }
    }
    out = static_cast<F>(whole);
    return true;
  } else if constexpr (std::same_as<F, std::string>) {
    if (value.is_string()) out = value.get<std::string>();
    else if (value.is_boolean()) out = value.get<bool>() ? "True" : "False";
    else if (value.is_number_integer()) out = std::to_string(value.get<int64_t>());
    else if (value.is_number_float()) out = DoubleText(value.get<double>());
    else {
      error = cast;
      return false;
    }
    return true;
  } else {
    // List and record fields given a scalar end here: 5 for an int32_t list reports "Invalid cast
    // from 'Int64' to 'Int32[]'."
    error = cast;
    return false;
  }
}
