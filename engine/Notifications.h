// Local notifications: this platform has none, so a request is logged and nothing is shown.
#pragma once

#include <string>

namespace engine {

class Notifications {
 public:
  // Asks for a reminder with this title and text in this many seconds; here it is logged (info) and dropped.
  static void Schedule(const std::string& title, const std::string& text, double seconds);
};

}  // namespace engine
