// A text widget with the inline colour markup and a measured size.
#pragma once

#include <string>
#include <vector>

#include "engine/TextMarkup.h"
#include "engine/Widget.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

// The label's width is its max width when it wraps, else its widest line; its height is the
// number of lines times the line height. Size() answers that measure, not SetSize.
// Template keys: those of Widget and "text", "fontSize", "maxWidth", "markup", "align" ("left", "center", "right").
class Label : public Widget {
 public:
  ENGINE_COMPONENT(Label)

  // The text as set, markup included.
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // The text without markup tags.
  std::string PlainText() const;

  int FontSize() const { return fontSize_; }
  void SetFontSize(int size);
  // Wrap width in pixels; 0 means one line per line break.
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int width);
  bool Markup() const { return markup_; }
  void SetMarkup(bool on);
  TextAlign Align() const { return align_; }
  void SetAlign(TextAlign align) { align_ = align; }

  // The laid-out lines with their colour runs (colours before the widget's alpha is applied).
  const std::vector<TextLine>& Lines() const;
  // Height of the laid-out text in pixels.
  int MeasuredHeight() const;
  // Width of the laid-out text in pixels (the widest line).
  int MeasuredWidth() const;

  Vec2 Size() const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  void Relayout() const;

  std::string text_;
  int fontSize_ = 30;
  int maxWidth_ = 0;
  bool markup_ = true;
  TextAlign align_ = TextAlign::Center;
  mutable bool dirty_ = true;
  mutable Color laidColor_{};
  mutable std::vector<TextLine> lines_;
};

}  // namespace engine
