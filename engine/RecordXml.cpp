// The non-template parts of record XML: loading the document and parsing element text into numbers and flags.
#include "engine/RecordXml.h"

#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine::xml_detail {

namespace {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  size_t first = text.find_first_not_of(kSpace);
  // Text that is empty or all white space has no first character to keep, so it yields an empty
  // view.
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// The number's text without surrounding space or a leading '+', which XML writers may emit.
std::string_view NumberText(std::string_view text) {
  text = Trim(text);
  // std::from_chars takes a minus sign but no plus, so "+5" becomes "5"; "+-5" keeps its plus and
  // is refused instead of being read as -5.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  text = NumberText(text);
  if (text.empty()) return std::nullopt;
  T value{};
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12px" stops at the p and gives nullopt, as does a value
  // too large for T.
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // std::from_chars reads "inf" and "nan" as valid floating-point text, so they are turned away
    // here.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace

// The returned node is a handle into the caller's document, which must outlive it; on failure the
// node is empty and tests false.
pugi::xml_node Load(std::string_view text, pugi::xml_document& document, std::string_view rootName,
                    std::string* error) {
  pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    if (error != nullptr) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    return {};
  }
  pugi::xml_node root = document.document_element();
  // An empty rootName accepts any root element.
  if (!rootName.empty() && root.name() != rootName) {
    if (error != nullptr) {
      *error = "the root element is <" + std::string(root.name()) + ">, not <" + std::string(rootName) + ">";
    }
    return {};
  }
  return root;
}

// Matching is exact after trimming: "True" and "1" give nullopt.
std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::optional<int64_t> ParseSigned(std::string_view text) { return ParseWhole<int64_t>(text); }

std::optional<uint64_t> ParseUnsigned(std::string_view text) { return ParseWhole<uint64_t>(text); }

// Parses straight to float, so "1e39" is out of range here though ParseDouble takes it.
std::optional<float> ParseFloat(std::string_view text) { return ParseWhole<float>(text); }

std::optional<double> ParseDouble(std::string_view text) { return ParseWhole<double>(text); }

bool WarnValue(const FieldPath& path, const std::string& wanted) {
  Log::Warning("FromXml: field '" + path.ToString() + "' (" + wanted +
               ") holds text that is not such a value; ignored");
  return false;
}

}  // namespace engine::xml_detail
