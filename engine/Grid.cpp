// Grids: cell layout of the shown children.
#include "engine/Grid.h"

#include "engine/FieldReader.h"
#include "engine/Log.h"

namespace engine {

// Only stores the size: the children keep their places until Reposition runs, called directly or
// through RepositionLater and the next Update.
void Grid::SetCellSize(float width, float height) {
  cellWidth_ = width;
  cellHeight_ = height;
}

void Grid::Reposition() {
  // Cleared here rather than in Update, so a direct call also settles a pending RepositionLater.
  repositionNow_ = false;
  Node* node = GetNode();
  if (!node) return;
  int k = 0;
  for (auto& child : node->Children()) {
    // A skipped child keeps its position and does not advance k, so the shown ones close up
    // without a gap.
    if (hideInactive_ && !child->ActiveSelf()) continue;
    // With maxPerLine_ 3, k = 4 gives along 1 and across 1, which is (200, -200) in a Horizontal
    // grid of 200 by 200 cells. The test also keeps 0 out of the division.
    int along = maxPerLine_ > 0 ? k % maxPerLine_ : k;
    int across = maxPerLine_ > 0 ? k / maxPerLine_ : 0;
    // Starting from the current position keeps the child's z.
    Vec3 p = child->LocalPosition();
    if (arrangement_ == GridArrangement::Horizontal) {
      p.x = static_cast<float>(along) * cellWidth_;
      p.y = -static_cast<float>(across) * cellHeight_;
    } else {
      p.x = static_cast<float>(across) * cellWidth_;
      p.y = -static_cast<float>(along) * cellHeight_;
    }
    child->SetLocalPosition(p);
    ++k;
  }
}

void Grid::Start() { Reposition(); }

void Grid::Update() {
  if (repositionNow_) Reposition();
}

void Grid::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("cellWidth", cellWidth_);
  r.Read("cellHeight", cellHeight_);
  int perLine = maxPerLine_;
  if (r.Read("maxPerLine", perLine)) SetMaxPerLine(perLine);
  r.Read("hideInactive", hideInactive_);
  std::string arrangement;
  if (r.Read("arrangement", arrangement)) {
    if (arrangement == "horizontal")
      arrangement_ = GridArrangement::Horizontal;
    else if (arrangement == "vertical")
      arrangement_ = GridArrangement::Vertical;
    else
      Log::Error(where + ": field \"arrangement\" must be \"horizontal\" or \"vertical\"");
  }
}

}  // namespace engine
