// The reply of the ranking upload: one list in rank order, the caller's id and its rank in that list.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Record.h"
#include "tools/game-server/RankRow.h"

namespace gameserver {

struct RankReply {
  std::vector<RankRow> RankList;
  int32_t SelfUid = 0;
  // 1 for the first place; 0 when the caller is not in the list.
  int32_t SelfRank = 0;

  ENGINE_RECORD(RankList, SelfUid, SelfRank)
};

}  // namespace gameserver
