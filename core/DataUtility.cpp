// The table JSON reader: a SAX builder that applies the table rules for numbers, and the UTF-8 helper.
#include "core/DataUtility.h"

#include <limits>

namespace {

// Builds a JSON value from parser events. Integers are kept as signed 64-bit: an integer that does not fit,
// and a number written without a '.' that the parser took as a float (an exponent, a huge integer), read as 0.
class TableSax {
 public:
  using json = nlohmann::json;

  bool null() { return Add(json(nullptr)); }
  bool boolean(bool value) { return Add(json(value)); }
  bool number_integer(json::number_integer_t value) { return Add(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) {
    if (value > static_cast<json::number_unsigned_t>(std::numeric_limits<int64_t>::max())) return Add(json(int64_t{0}));
    return Add(json(static_cast<int64_t>(value)));
  }
  bool number_float(json::number_float_t value, const json::string_t& raw) {
    if (raw.find('.') == json::string_t::npos) return Add(json(int64_t{0}));
    return Add(json(value));
  }
  bool string(json::string_t& value) { return Add(json(std::move(value))); }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool key(json::string_t& name) {
    key_ = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  json& Root() { return root_; }

 private:
  json* Place(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool Add(json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(json container) {
    if (static_cast<int>(open_.size()) >= DataUtility::kMaxDepth) return false;
    open_.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  json root_;
  std::vector<json*> open_;
  std::string key_;
};

}  // namespace

std::optional<nlohmann::json> DataUtility::ParseTableJson(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\n\r");
  if (first == std::string_view::npos) return std::nullopt;
  // The table reader does not skip a byte-order mark, which the parser below would.
  if (static_cast<unsigned char>(text[first]) == 0xEF) return std::nullopt;
  TableSax sax;
  bool ok = nlohmann::json::sax_parse(text.substr(first), &sax, nlohmann::json::input_format_t::json, false);
  if (!ok) return std::nullopt;
  return std::move(sax.Root());
}

std::vector<uint8_t> DataUtility::StringToUTF8ByteArray(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}
