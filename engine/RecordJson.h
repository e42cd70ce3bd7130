// Writes records as compact JSON and reads them back, both driven by each record's ENGINE_RECORD list.
#pragma once

#include "engine/Record.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

namespace json_detail {

// Deepest nesting of arrays and objects that FromJson reads; deeper text is refused.
constexpr int kMaxDepth = 64;

// Appends a JSON string literal; control characters become \u00XX and invalid UTF-8 becomes U+FFFD.
void AppendString(std::string& out, std::string_view text, const FieldPath& path);
void AppendSigned(std::string& out, int64_t value);
void AppendUnsigned(std::string& out, uint64_t value);
// Appends the shortest text that reads back as the same float; NaN and infinity log an error and write 0.
void AppendFloat(std::string& out, float value, const FieldPath& path);
// As AppendFloat, for a double.
void AppendDouble(std::string& out, double value, const FieldPath& path);

// The kind of a JSON value in words ("an integer"); never the value itself, which may be a password.
const char* Describe(const nlohmann::json& value);
// Logs that a field holds a value of another JSON type than it needs; always returns false.
bool WarnType(const FieldPath& path, const std::string& wanted, const char* found);
// Logs that a field holds a number its type cannot take; always returns false.
bool WarnRange(const FieldPath& path, const std::string& wanted);
void SetError(std::string* error, std::string text);
// Whether a double rounds to a finite float.
bool FitsFloat(double value);

template <class T>
inline constexpr bool kUnsupportedField = false;

// A close upper guess of the written size, so that writing grows the string about once.
template <class T>
size_t EstimateSize(const T& value) {
  if constexpr (Record<T>) {
    size_t size = 2;
    value.VisitFields([&]<size_t N>(const char (&)[N], const auto& field) { size += N + 3 + EstimateSize(field); });
    return size;
  } else if constexpr (IsOptional<T>::value) {
    return value ? EstimateSize(*value) : 4;
  } else if constexpr (IsVector<T>::value) {
    using Element = typename T::value_type;
    size_t size = 2 + value.size();
    if constexpr (Record<Element> || IsVector<Element>::value || IsOptional<Element>::value ||
                  std::is_same_v<Element, std::string>) {
      for (const auto& element : value) size += EstimateSize(element);
    } else {
      size += value.size() * EstimateSize(Element{});
    }
    return size;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value.size() + 2;
  } else if constexpr (std::is_same_v<T, bool>) {
    return 5;
  } else if constexpr (IntegerField<T>) {
    return std::numeric_limits<T>::digits10 + 2;
  } else {
    return sizeof(T) == 4 ? 15 : 24;
  }
}

template <Record T>
void WriteObject(std::string& out, const T& record, const FieldPath* parent);

template <class T>
void WriteValue(std::string& out, const T& value, const FieldPath& path) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (IntegerField<T>) {
    if constexpr (std::is_signed_v<T>) {
      AppendSigned(out, value);
    } else {
      AppendUnsigned(out, value);
    }
  } else if constexpr (std::is_same_v<T, float>) {
    AppendFloat(out, value, path);
  } else if constexpr (std::is_same_v<T, double>) {
    AppendDouble(out, value, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendString(out, value, path);
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      WriteValue(out, *value, path);
    } else {
      out += "null";
    }
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i != 0) out += ',';
      FieldPath element{&path, {}, i};
      WriteValue(out, static_cast<const typename T::value_type&>(value[i]), element);
    }
    out += ']';
  } else if constexpr (Record<T>) {
    WriteObject(out, value, &path);
  } else {
    static_assert(kUnsupportedField<T>, "a record field must be bool, an integer, float, double, std::string, "
                                        "a record, or a std::vector or std::optional of those");
  }
}

template <Record T>
void WriteObject(std::string& out, const T& record, const FieldPath* parent) {
  out += '{';
  bool first = true;
  record.VisitFields([&]<size_t N>(const char (&name)[N], const auto& field) {
    if (!first) out += ',';
    first = false;
    // Field names are C++ identifiers, so they never need escaping.
    out += '"';
    out.append(name, N - 1);
    out += "\":";
    FieldPath path{parent, {name, N - 1}};
    WriteValue(out, field, path);
  });
  out += '}';
}

template <Record T>
void ReadObject(const nlohmann::json& json, T& out, const FieldPath* parent);

// Reads one value into a field; false (with a logged warning) leaves the field as it was.
template <class T>
bool ReadValue(const nlohmann::json& json, T& out, const FieldPath& path) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!json.is_boolean()) return WarnType(path, FieldTypeName<T>(), Describe(json));
    out = json.get<bool>();
    return true;
  } else if constexpr (IntegerField<T>) {
    if (json.is_number_unsigned()) {
      uint64_t number = json.get_ref<const nlohmann::json::number_unsigned_t&>();
      if (!std::in_range<T>(number)) return WarnRange(path, FieldTypeName<T>());
      out = static_cast<T>(number);
      return true;
    }
    if (json.is_number_integer()) {
      int64_t number = json.get_ref<const nlohmann::json::number_integer_t&>();
      if (!std::in_range<T>(number)) return WarnRange(path, FieldTypeName<T>());
      out = static_cast<T>(number);
      return true;
    }
    return WarnType(path, FieldTypeName<T>(), Describe(json));
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!json.is_number()) return WarnType(path, FieldTypeName<T>(), Describe(json));
    double number = json.get<double>();
    if constexpr (std::is_same_v<T, float>) {
      if (!FitsFloat(number)) return WarnRange(path, FieldTypeName<T>());
    }
    out = static_cast<T>(number);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!json.is_string()) return WarnType(path, FieldTypeName<T>(), Describe(json));
    out = json.get_ref<const std::string&>();
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (json.is_null()) {
      out.reset();
      return true;
    }
    if (out) return ReadValue(json, *out, path);
    typename T::value_type value{};
    if (!ReadValue(json, value, path)) return false;
    out = std::move(value);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!json.is_array()) return WarnType(path, FieldTypeName<T>(), Describe(json));
    out.clear();
    out.reserve(json.size());
    size_t index = 0;
    for (const nlohmann::json& item : json) {
      FieldPath element{&path, {}, index++};
      typename T::value_type value{};
      if (ReadValue(item, value, element)) out.push_back(std::move(value));
    }
    return true;
  } else if constexpr (Record<T>) {
    if (!json.is_object()) return WarnType(path, FieldTypeName<T>(), Describe(json));
    ReadObject(json, out, &path);
    return true;
  } else {
    static_assert(kUnsupportedField<T>, "a record field must be bool, an integer, float, double, std::string, "
                                        "a record, or a std::vector or std::optional of those");
  }
}

template <Record T>
void ReadObject(const nlohmann::json& json, T& out, const FieldPath* parent) {
  out.VisitFields([&]<size_t N>(const char (&name)[N], auto& field) {
    std::string_view key(name, N - 1);
    auto found = json.find(key);
    if (found == json.end()) return;
    FieldPath path{parent, key};
    ReadValue(*found, field, path);
  });
}

// Reading text goes through nlohmann's SAX parser straight into the record, without building a document
// first (twice as fast). Scalars reuse ReadValue, so both readers convert and log alike. Each open record or
// array is a frame; a frame's slot is where its next value goes: the field of the last key (none for an
// unknown key, whose value is skipped), or a new element of the array.
struct SaxFrame;

// How a slot of one type takes each kind of event; the start events fill in the child frame and return
// false (logged) when the slot cannot take an object or array, whose content is then skipped.
struct SaxOps {
  bool (*scalar)(void* slot, const nlohmann::json& value, const FieldPath& path);
  bool (*string)(void* slot, std::string& value, const FieldPath& path);
  bool (*startObject)(void* slot, SaxFrame& child, const FieldPath& path);
  bool (*startArray)(void* slot, SaxFrame& child, const FieldPath& path);
};

struct SaxFrame {
  void* record = nullptr;
  // Points the slot at the field named by a key, or at nothing for an unknown key; record frames only.
  void (*selectField)(void* record, std::string_view key, SaxFrame& frame) = nullptr;
  void* slot = nullptr;
  const SaxOps* slotOps = nullptr;
  std::string_view slotName;  // empty in an array frame
  size_t index = 0;           // of the next element in an array frame
  FieldPath path;             // of this record or array itself
  bool root = false;
  // Where the next value sits, for log lines.
  FieldPath SlotPath() const { return FieldPath{root ? nullptr : &path, slotName, index}; }
};

// Reads JSON text through the frames, starting with the root record's frame; false with a message when the
// text is not JSON, not an object, or nests deeper than kMaxDepth.
bool SaxRead(std::string_view text, const SaxFrame& root, std::string* error);

template <class T>
inline constexpr bool kTakesObject = Record<T>;
template <class T>
inline constexpr bool kTakesObject<std::optional<T>> = kTakesObject<T>;
template <class T>
inline constexpr bool kTakesArray = IsVector<T>::value;
template <class T>
inline constexpr bool kTakesArray<std::optional<T>> = kTakesArray<T>;

template <class T>
bool TakeString(std::string& value, T& out, const FieldPath& path) {
  if constexpr (std::is_same_v<T, std::string>) {
    out = std::move(value);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (out) return TakeString(value, *out, path);
    typename T::value_type taken{};
    if (!TakeString(value, taken, path)) return false;
    out = std::move(taken);
    return true;
  } else {
    return WarnType(path, FieldTypeName<T>(), "a string");
  }
}

template <Record T>
void SelectField(void* record, std::string_view key, SaxFrame& frame);
template <class V>
const SaxOps& AppendOps();

template <class T>
bool OpenObject(T& field, SaxFrame& child, const FieldPath& path) {
  if constexpr (Record<T>) {
    child.record = &field;
    child.selectField = &SelectField<T>;
    return true;
  } else if constexpr (IsOptional<T>::value && kTakesObject<T>) {
    if (!field) field.emplace();
    return OpenObject(*field, child, path);
  } else {
    return WarnType(path, FieldTypeName<T>(), "an object");
  }
}

template <class T>
bool OpenArray(T& field, SaxFrame& child, const FieldPath& path) {
  if constexpr (IsVector<T>::value) {
    field.clear();
    child.slot = &field;
    child.slotOps = &AppendOps<T>();
    return true;
  } else if constexpr (IsOptional<T>::value && kTakesArray<T>) {
    if (!field) field.emplace();
    return OpenArray(*field, child, path);
  } else {
    return WarnType(path, FieldTypeName<T>(), "an array");
  }
}

// A slot that is a field of type T.
template <class T>
inline constexpr SaxOps kFieldOps = {
    [](void* slot, const nlohmann::json& value, const FieldPath& path) {
      return ReadValue(value, *static_cast<T*>(slot), path);
    },
    [](void* slot, std::string& value, const FieldPath& path) {
      return TakeString(value, *static_cast<T*>(slot), path);
    },
    [](void* slot, SaxFrame& child, const FieldPath& path) { return OpenObject(*static_cast<T*>(slot), child, path); },
    [](void* slot, SaxFrame& child, const FieldPath& path) { return OpenArray(*static_cast<T*>(slot), child, path); },
};

// A slot that is a new element at the end of a vector of type V; an element that cannot be read is left out.
template <class V>
const SaxOps& AppendOps() {
  static constexpr SaxOps kOps = {
      [](void* slot, const nlohmann::json& value, const FieldPath& path) {
        typename V::value_type element{};
        if (!ReadValue(value, element, path)) return false;
        static_cast<V*>(slot)->push_back(std::move(element));
        return true;
      },
      [](void* slot, std::string& value, const FieldPath& path) {
        typename V::value_type element{};
        if (!TakeString(value, element, path)) return false;
        static_cast<V*>(slot)->push_back(std::move(element));
        return true;
      },
      [](void* slot, SaxFrame& child, const FieldPath& path) {
        if constexpr (kTakesObject<typename V::value_type>) {
          auto& vector = *static_cast<V*>(slot);
          return OpenObject(vector.emplace_back(), child, path);
        } else {
          return WarnType(path, FieldTypeName<typename V::value_type>(), "an object");
        }
      },
      [](void* slot, SaxFrame& child, const FieldPath& path) {
        if constexpr (kTakesArray<typename V::value_type>) {
          auto& vector = *static_cast<V*>(slot);
          return OpenArray(vector.emplace_back(), child, path);
        } else {
          return WarnType(path, FieldTypeName<typename V::value_type>(), "an array");
        }
      },
  };
  return kOps;
}

template <Record T>
void SelectField(void* record, std::string_view key, SaxFrame& frame) {
  frame.slotOps = nullptr;
  static_cast<T*>(record)->VisitFields([&]<size_t N>(const char (&name)[N], auto& field) {
    if (frame.slotOps == nullptr && key == std::string_view(name, N - 1)) {
      frame.slot = &field;
      frame.slotOps = &kFieldOps<std::remove_cvref_t<decltype(field)>>;
      frame.slotName = std::string_view(name, N - 1);
    }
  });
}

}  // namespace json_detail

// Writes a record as one compact JSON object, keys in declaration order, 64-bit integers exact.
template <Record T>
std::string ToJson(const T& record) {
  std::string out;
  out.reserve(json_detail::EstimateSize(record));
  json_detail::WriteObject(out, record, nullptr);
  return out;
}

// Fills a record from a parsed JSON object: missing keys keep their values, unknown keys are ignored,
// wrongly typed values are logged and skipped. False (record untouched) when the value is not an object.
template <Record T>
bool FromJsonValue(const nlohmann::json& value, T& out, std::string* error = nullptr) {
  if (!value.is_object()) {
    json_detail::SetError(error, "the JSON value is not an object");
    return false;
  }
  json_detail::ReadObject(value, out, nullptr);
  return true;
}

// Parses JSON text and fills a record as FromJsonValue does. Text that is not a JSON object (or nests
// deeper than 64 levels) gives false with the reason in error and leaves the record as it was.
template <Record T>
bool FromJson(std::string_view text, T& out, std::string* error = nullptr) {
  // Read into a copy: a syntax error may come after some fields were already filled.
  T copy = out;
  json_detail::SaxFrame root;
  root.record = &copy;
  root.selectField = &json_detail::SelectField<T>;
  root.root = true;
  if (!json_detail::SaxRead(text, root, error)) return false;
  out = std::move(copy);
  return true;
}

}  // namespace engine
