// Base of the drawn widgets: size, pivot, colour and alpha, and the draw state a back end reads.
#pragma once

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

namespace engine {

// Sizes are in the node's local units (pixels under the UI root); the pivot is the point of the
// widget that sits at the node's position, (0,0) lower-left to (1,1) upper-right, centre by default.
// Template keys: "size" [w, h], "pivot" [x, y], "color" "RRGGBB", "alpha", "enabled".
class Widget : public Component {
 public:
  // The widget's size in local units (a label answers its measured size).
  virtual Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 pivot) { pivot_ = pivot; }

  Color GetColor() const { return color_; }
  // Sets the colour; its alpha channel multiplies the widget's alpha.
  void SetColor(Color color) { color_ = color; }
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }

  // Rectangle covered in world units (always a positive size; see IsMirrored).
  Rect WorldRect() const;
  // Rectangle in the node's local units, relative to the node's position.
  Rect LocalRect() const;
  // Whether the world scale mirrors the widget horizontally (negative x).
  bool IsMirrored() const;
  // Alpha as drawn: own alpha times colour alpha times the alpha of every enclosing Panel.
  float FinalAlpha() const;
  // Colour as drawn, with FinalAlpha in its alpha channel.
  Color FinalColor() const;
  // The world clip rectangle of the enclosing clipping panels (their overlap); false when unclipped.
  bool WorldClip(Rect& clip) const;
  // Whether any part of the widget lies inside its clip (always true when unclipped).
  bool VisibleInClip() const;

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
  const char* TypeName() const override { return "Widget"; }

 private:
  Vec2 size_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Color color_{};
  float alpha_ = 1;
};

}  // namespace engine
