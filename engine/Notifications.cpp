// Local notifications on a desktop without a notification service: the request is only logged.
#include "engine/Notifications.h"

#include <cstdio>

#include "engine/Log.h"

namespace engine {

void Notifications::Schedule(const std::string& title, const std::string& text, double seconds) {
  char delay[32];
  std::snprintf(delay, sizeof delay, "%g", seconds);
  Log::Info(std::string("Notification not shown on this platform (in ") + delay + " s): " + title + " / " + text);
}

}  // namespace engine
