// Opening a web address in the system browser, for http and https addresses only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Browser {
 public:
  // Whether the text is an http:// or https:// address with a host, and without blanks or control characters.
  static bool IsWebAddress(std::string_view url);
  // Hands a web address to the desktop's opener as its one argument, with no shell in between; anything that is
  // not a web address is refused (logged). True when the opener was started.
  static bool Open(const std::string& url);
  // Sends the accepted addresses to this function instead of starting the opener (tests capture them); an empty
  // function brings the opener back.
  static void SetOpener(std::function<void(const std::string& url)> opener);
  // The opener program, looked up in PATH ("xdg-open"); tests point it at their own.
  static void SetOpenerProgram(std::string program);
};

}  // namespace engine
