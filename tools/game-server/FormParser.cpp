// Percent-decoding of form pairs; the decoded texts are checked by each script, not here.
#include "tools/game-server/FormParser.h"

namespace gameserver {

namespace {

// Splits a form body into pairs and percent-decodes each side into a map. Splitting comes before
// decoding, so an escaped "&" or "=" stays part of its text. Any malformed pair rejects the whole
// body, while an empty body gives an empty map.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must exist: "%4" is refused, "%41" passes and becomes "A".
      if (at + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[at + 1]);
      const int low = HexValue(text[at + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      // Skips the two digits; the loop's own step passes the percent sign.
      at += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<FormParser::Fields> FormParser::Parse(std::string_view body) {
  Fields fields;
  while (!body.empty()) {
    const size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    // Stray separators are harmless: "a=1&&b=2" yields two fields.
    if (pair.empty()) continue;
    // Only the first "=" splits, so "a=b=c" gives a the value "b=c".
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    auto name = Decode(pair.substr(0, equals));
    auto value = Decode(pair.substr(equals + 1));
    if (!name || !value || name->empty()) return std::nullopt;
    // Names are compared after decoding, so "a=1&%61=2" counts as a repeat and is refused.
    if (!fields.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
  }
  return fields;
}

}  // namespace gameserver
