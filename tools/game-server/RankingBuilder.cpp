// Ranking rows: saturating conversions from the save's wider fields and the reply of one list.
#include "tools/game-server/RankingBuilder.h"

#include <algorithm>

#include "engine/RecordJson.h"
#include "tools/game-server/RankReply.h"
#include "tools/game-server/TextRules.h"

namespace gameserver {

RankRow RankingBuilder::RowOf(int32_t uid, const SaveSummary& save) {
  RankRow row;
  row.Uid = uid;
  row.Name = save.PlayerName;
  // Text without grouping, unlike HighDamage below; the sort needs the number itself, which
  // StoreRanking takes separately.
  row.Money = std::to_string(save.Money);
  row.Lv = save.playerAB.Lv;
  row.Pic = save.Head;
  row.Statu = save.StatusTag;
  row.Rate = save.Rate;
  row.Eva = save.Eva;
  row.StageLevel = save.Record_StageLevel;
  // A bare cast would wrap, turning job 256 into 0; capped first, it becomes 255.
  row.Job = static_cast<uint8_t>(std::min<uint16_t>(save.playerAB.Job, UINT8_MAX));
  row.HighDamage = TextRules::GroupThousands(save.Record_HighDmg);
  // Compared as unsigned, so a value above INT32_MAX stops there instead of turning negative in
  // the cast.
  row.Reputation = static_cast<int32_t>(std::min<uint32_t>(save.playerAB.Reputation, INT32_MAX));
  row.RebornTimes = save.RebornTimes;
  // Widening the first operand makes the sum 64-bit: 2147483647 + 1 stays positive until the clamp
  // brings it back to 2147483647.
  const int64_t ads = int64_t{save.Record_VelmoADS} + save.Record_TarskADS;
  row.ADCount = static_cast<int32_t>(std::clamp<int64_t>(ads, INT32_MIN, INT32_MAX));
  // A save without equipment leaves the row's default equipData.
  if (save.playerEquip) row.equipData = *save.playerEquip;
  return row;
}

std::string RankingBuilder::Reply(GameServerDb& db, GameServerDb::RankKind kind, int32_t selfUid) {
  RankReply reply;
  reply.RankList = db.RankList(kind, kListLength);
  reply.SelfUid = selfUid;
  // Looked up apart from the list, so place 250 is reported although only 100 rows go out.
  reply.SelfRank = db.RankOf(kind, selfUid);
  return engine::ToJson(reply);
}

}  // namespace gameserver
