// Reads records from XML by element name, driven by each record's ENGINE_RECORD list.
//
// The root element holds one child element per field, named as the field. A number or flag is the
// element's text ("true"/"false" for flags); an array holds one child element per item, whatever the
// item elements are called (<characterList><unsignedByte>1</unsignedByte></characterList>); a nested
// record holds its own field elements.
#pragma once

#include "engine/Record.h"

#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

namespace xml_detail {

// Parses the text and returns its root element, checking its name when rootName is not empty;
// an empty node with the reason in error on failure.
pugi::xml_node Load(std::string_view text, pugi::xml_document& document, std::string_view rootName,
                    std::string* error);

// Each parser takes a whole element text (surrounding white space allowed) and gives nothing when the
// text is not entirely one value of that kind.
std::optional<bool> ParseBool(std::string_view text);
std::optional<int64_t> ParseSigned(std::string_view text);
std::optional<uint64_t> ParseUnsigned(std::string_view text);
// Finite values only.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// Logs that an element's text is not a value of the field's type; always returns false.
bool WarnValue(const FieldPath& path, const std::string& wanted);

template <class T>
inline constexpr bool kUnsupportedField = false;

template <Record T>
void ReadObject(pugi::xml_node node, T& out, const FieldPath* parent);

template <class T>
bool ReadScalar(std::string_view text, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    std::optional<bool> value = ParseBool(text);
    if (value) out = *value;
    return value.has_value();
  } else if constexpr (IntegerField<T>) {
    if constexpr (std::is_signed_v<T>) {
      std::optional<int64_t> value = ParseSigned(text);
      if (!value || !std::in_range<T>(*value)) return false;
      out = static_cast<T>(*value);
    } else {
      std::optional<uint64_t> value = ParseUnsigned(text);
      if (!value || !std::in_range<T>(*value)) return false;
      out = static_cast<T>(*value);
    }
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    std::optional<float> value = ParseFloat(text);
    if (value) out = *value;
    return value.has_value();
  } else if constexpr (std::is_same_v<T, double>) {
    std::optional<double> value = ParseDouble(text);
    if (value) out = *value;
    return value.has_value();
  } else {
    static_assert(kUnsupportedField<T>, "a record field must be bool, an integer, float, double, std::string, "
                                        "a record, or a std::vector or std::optional of those");
    return false;
  }
}

// Reads one element into a field; false (with a logged warning) leaves the field as it was.
template <class T>
bool ReadValue(pugi::xml_node node, T& out, const FieldPath& path) {
  if constexpr (Record<T>) {
    ReadObject(node, out, &path);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (out) return ReadValue(node, *out, path);
    typename T::value_type value{};
    if (!ReadValue(node, value, path)) return false;
    out = std::move(value);
    return true;
  } else if constexpr (IsVector<T>::value) {
    out.clear();
    size_t index = 0;
    for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
      if (item.type() != pugi::node_element) continue;
      FieldPath element{&path, {}, index++};
      typename T::value_type value{};
      if (ReadValue(item, value, element)) out.push_back(std::move(value));
    }
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = node.child_value();
    return true;
  } else {
    if (!ReadScalar(node.child_value(), out)) return WarnValue(path, FieldTypeName<T>());
    return true;
  }
}

template <Record T>
void ReadObject(pugi::xml_node node, T& out, const FieldPath* parent) {
  out.VisitFields([&]<size_t N>(const char (&name)[N], auto& field) {
    pugi::xml_node child = node.child(name);
    if (!child) return;
    FieldPath path{parent, {name, N - 1}};
    ReadValue(child, field, path);
  });
}

}  // namespace xml_detail

// Fills a record from an XML document: missing elements keep their values, unknown ones are ignored,
// text that is not of the field's type is logged and skipped. Malformed XML, or a root element not named
// rootName (when given), gives false with the reason in error, logs nothing and leaves the record as it was.
template <Record T>
bool FromXml(std::string_view utf8Xml, T& out, std::string* error = nullptr, std::string_view rootName = {}) {
  pugi::xml_document document;
  pugi::xml_node root = xml_detail::Load(utf8Xml, document, rootName, error);
  if (!root) return false;
  xml_detail::ReadObject(root, out, nullptr);
  return true;
}

}  // namespace engine
