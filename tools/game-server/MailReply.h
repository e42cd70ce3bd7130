// The reply of the mail list: the player's mails that have not been taken yet.
#pragma once

#include <vector>

#include "engine/Record.h"
#include "tools/game-server/MailRow.h"

namespace gameserver {

struct MailReply {
  std::vector<MailRow> mail;

  ENGINE_RECORD(mail)
};

}  // namespace gameserver
