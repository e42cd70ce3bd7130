// Turns uploaded saves into ranking rows and the stored rows into the ranking reply.
#pragma once

#include <cstdint>
#include <string>

#include "tools/game-server/GameServerDb.h"
#include "tools/game-server/RankRow.h"
#include "tools/game-server/SaveSummary.h"

namespace gameserver {

class RankingBuilder {
 public:
  // Rows sent per list; a player further down still learns their own rank.
  static constexpr int kListLength = 100;

  // The ranking row of a save, each number brought into the width the game reads.
  static RankRow RowOf(int32_t uid, const SaveSummary& save);
  // The JSON reply of one list for the player selfUid.
  static std::string Reply(GameServerDb& db, GameServerDb::RankKind kind, int32_t selfUid);
};

}  // namespace gameserver
