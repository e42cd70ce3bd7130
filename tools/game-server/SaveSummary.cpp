// Reads the ranking fields and the id out of an uploaded save without rewriting the save.
#include "tools/game-server/SaveSummary.h"

#include "engine/RecordJson.h"

namespace gameserver {

std::optional<SaveSummary> SaveSummary::Read(std::string_view saveText, std::string* error) {
  SaveSummary summary;
  if (!engine::FromJson(saveText, summary, error)) return std::nullopt;
  return summary;
}

}  // namespace gameserver
