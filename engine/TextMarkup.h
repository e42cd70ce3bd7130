// The label markup ("[RRGGBB]..[-]", "[u]..[/u]", line breaks) and the fixed text-measure rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector.h"

namespace engine {

// A piece of text drawn in one colour, underlined or not.
struct TextRun {
  std::string text;
  Color color;
  bool underline = false;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// One laid-out line: its runs left to right and its width in pixels.
struct TextLine {
  std::vector<TextRun> runs;
  int width = 0;
};

// The measure rule is the same headless and in the window: a line is LineHeight(fontSize) pixels
// high; a character advances fontSize/2 pixels (rounded up), and a wide character (CJK ideographs,
// kana, Hangul, full-width forms) a whole fontSize. The window draws each line into that box.
class TextMarkup {
 public:
  // Splits text into coloured runs; a line break ends a run and appears as its own "\n" run.
  // "[RRGGBB]" pushes a colour, "[-]" pops one, "[u]" / "[/u]" switch underline; any other
  // bracketed text stays literal. With markup off the whole text is one run of the base colour.
  static std::vector<TextRun> Parse(std::string_view text, Color base, bool markup = true);
  // The text without markup tags (line breaks kept).
  static std::string Plain(std::string_view text);
  // Lays the runs out in lines, wrapping at maxWidth pixels (0 = no wrap; at spaces where it can,
  // else between characters) and at line breaks.
  static std::vector<TextLine> Layout(const std::vector<TextRun>& runs, int fontSize, int maxWidth);
  // Pixel height of one line of this font size: fontSize + fontSize / 4.
  static int LineHeight(int fontSize);
  // Advance of one code point in pixels.
  static int Advance(char32_t codePoint, int fontSize);
  // Width in pixels of plain text on one line.
  static int Width(std::string_view plain, int fontSize);
  // Whether the code point is drawn double width.
  static bool IsWide(char32_t codePoint);
};

}  // namespace engine
