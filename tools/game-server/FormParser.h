// Reads a URL-encoded form body into its fields, refusing bodies that are not plainly one form.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

class FormParser {
 public:
  using Fields = std::map<std::string, std::string, std::less<>>;

  // The fields of the body ("a=1&b=x%20y"), "+" read as a blank; nothing for a bad percent escape, a pair
  // without "=", or a field named twice (which of two values to trust is not ours to guess).
  static std::optional<Fields> Parse(std::string_view body);
};

}  // namespace gameserver
