// Labels: text with markup, laid out by the fixed measure rule.
#include "engine/Label.h"

#include <algorithm>

#include "engine/FieldReader.h"
#include "engine/Log.h"

namespace engine {

// Setters store the new input and mark the layout stale, and nothing is parsed until lines or a
// size are asked for. Lines(), MeasuredWidth(), MeasuredHeight() and Size() all pass through
// Relayout(), which rebuilds the cached lines only when they are out of date. Setting an equal
// value returns early, so repeating it costs no layout.
void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

std::string Label::PlainText() const { return markup_ ? TextMarkup::Plain(text_) : text_; }

void Label::SetFontSize(int size) {
  size = std::max(1, size);
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

void Label::SetMaxWidth(int width) {
  width = std::max(0, width);
  if (width == maxWidth_) return;
  maxWidth_ = width;
  dirty_ = true;
}

void Label::SetMarkup(bool on) {
  if (on == markup_) return;
  markup_ = on;
  dirty_ = true;
}

// Assigns lines_ anew, so pointers into an earlier Lines() result do not survive a change of text,
// size, width, markup or colour.
void Label::Relayout() const {
  // The runs carry the widget colour, so a colour change lays the text out again.
  if (!dirty_ && laidColor_ == GetColor()) return;
  laidColor_ = GetColor();
  lines_ = TextMarkup::Layout(TextMarkup::Parse(text_, laidColor_, markup_), fontSize_, maxWidth_);
  dirty_ = false;
}

const std::vector<TextLine>& Label::Lines() const {
  Relayout();
  return lines_;
}

int Label::MeasuredHeight() const { return static_cast<int>(Lines().size()) * TextMarkup::LineHeight(fontSize_); }

int Label::MeasuredWidth() const {
  int width = 0;
  for (auto& line : Lines()) width = std::max(width, line.width);
  return width;
}

// With maxWidth_ 200 and a widest line of 120 the width is 200; with maxWidth_ 0 it is 120.
Vec2 Label::Size() const {
  float width = maxWidth_ > 0 ? static_cast<float>(maxWidth_) : static_cast<float>(MeasuredWidth());
  return {width, static_cast<float>(MeasuredHeight())};
}

void Label::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Widget::ReadFields(fields, where);
  FieldReader r(fields, where);
  std::string text;
  if (r.Read("text", text)) SetText(std::move(text));
  int value = 0;
  if (r.Read("fontSize", value)) SetFontSize(value);
  if (r.Read("maxWidth", value)) SetMaxWidth(value);
  bool markup = markup_;
  if (r.Read("markup", markup)) SetMarkup(markup);
  std::string align;
  if (r.Read("align", align)) {
    // An unknown word is logged and the previous alignment stays.
    if (align == "left")
      align_ = TextAlign::Left;
    else if (align == "center")
      align_ = TextAlign::Center;
    else if (align == "right")
      align_ = TextAlign::Right;
    else
      Log::Error(where + ": field \"align\" must be \"left\", \"center\" or \"right\"");
  }
  dirty_ = true;
}

}  // namespace engine
