// One mail of the mail-list reply: its id, its title in the five languages joined by "#" and its item.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

namespace gameserver {

struct MailRow {
  int32_t id = 0;
  std::string title;
  uint16_t item_id = 0;
  uint16_t item_amount = 0;

  ENGINE_RECORD(id, title, item_id, item_amount)
};

}  // namespace gameserver
