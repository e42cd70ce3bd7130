// Lays out the shown children of its node in cells, row by row or column by column.
#pragma once

#include "engine/Component.h"

namespace engine {

enum class GridArrangement { Horizontal, Vertical };

// Child i (counting shown children only, unless hideInactive is off) goes to cell i: with
// Horizontal, cells run right along a line of maxPerLine and lines go down; with Vertical, cells
// run down a column and columns go right. maxPerLine 0 means one endless line.
// Template keys: "cellWidth", "cellHeight", "maxPerLine", "arrangement" ("horizontal", "vertical"), "hideInactive".
class Grid : public Component {
 public:
  ENGINE_COMPONENT(Grid)

  // Places the children now.
  void Reposition();
  // Places the children at the next Update (several changes in one frame lay out once).
  void RepositionLater() { repositionNow_ = true; }

  float CellWidth() const { return cellWidth_; }
  float CellHeight() const { return cellHeight_; }
  void SetCellSize(float width, float height);
  int MaxPerLine() const { return maxPerLine_; }
  void SetMaxPerLine(int count) { maxPerLine_ = count < 0 ? 0 : count; }
  GridArrangement Arrangement() const { return arrangement_; }
  void SetArrangement(GridArrangement arrangement) { arrangement_ = arrangement; }
  bool HideInactive() const { return hideInactive_; }
  void SetHideInactive(bool hide) { hideInactive_ = hide; }

  void Start() override;
  void Update() override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  float cellWidth_ = 200;
  float cellHeight_ = 200;
  int maxPerLine_ = 0;
  GridArrangement arrangement_ = GridArrangement::Horizontal;
  bool hideInactive_ = true;
  bool repositionNow_ = false;
};

}  // namespace engine
