// Parsing of the label markup into colour runs, and the text measure and wrap rule.
#include "engine/TextMarkup.h"

#include <algorithm>

namespace engine {
namespace {

// Decodes one UTF-8 code point at text[i], advancing i; a bad byte yields U+FFFD and moves one byte.
char32_t Decode(std::string_view text, size_t& i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The index of the last byte needed must lie inside the text. A sequence cut off by the end
  // costs one byte per U+FFFD: a final E4 B8 gives two of them.
  if (i + extra >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (size_t k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(text[i + k]);
    // Only the lead byte is skipped, so a character that starts at the offending byte is still
    // decoded next.
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 through 0x138 to 0x4E2D.
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Gathers text of one style. Flush must get the style that was in force while the text was
// gathered, so Parse calls it before changing colour or underline.
struct RunBuilder {
  std::vector<TextRun> runs;
  std::string text;
  void Flush(Color color, bool underline) {
    if (text.empty()) return;
    // Tags that change nothing leave no seam: "a[-]b" with no colour pushed becomes the single run
    // "ab". A "\n" run is never extended, which keeps each line break on its own.
    if (!runs.empty() && runs.back().color == color && runs.back().underline == underline && runs.back().text != "\n")
      runs.back().text += text;
    else
      runs.push_back({text, color, underline});
    text.clear();
  }
};

struct Glyph {
  char32_t cp;
  size_t run;
  size_t begin, length;  // bytes within the run's text
  int advance;
};

}  // namespace

std::vector<TextRun> TextMarkup::Parse(std::string_view text, Color base, bool markup) {
  RunBuilder b;
  // The base colour at the bottom is never popped, so back() is valid even after surplus "[-]"
  // tags.
  std::vector<Color> colors{base};
  bool underline = false;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // Tested before the markup, so line breaks become their own runs with markup off too.
    if (c == '\n') {
      b.Flush(colors.back(), underline);
      b.runs.push_back({"\n", colors.back(), underline});
      ++i;
      continue;
    }
    if (markup && c == '[') {
      std::string_view rest = text.substr(i);
      if (rest.starts_with("[-]")) {
        b.Flush(colors.back(), underline);
        if (colors.size() > 1) colors.pop_back();
        i += 3;
        continue;
      }
      if (rest.starts_with("[u]") || rest.starts_with("[/u]")) {
        b.Flush(colors.back(), underline);
        // Underline is a flag, not a stack: one "[/u]" ends any number of "[u]".
        underline = rest[1] == 'u';
        i += underline ? 3 : 4;
        continue;
      }
      if (rest.size() >= 8 && rest[7] == ']' && std::all_of(rest.begin() + 1, rest.begin() + 7, IsHex)) {
        Color parsed;
        Color::FromHex(rest.data() + 1, 6, parsed);
        b.Flush(colors.back(), underline);
        // The tag sets only red, green and blue; alpha stays that of the base colour.
        colors.push_back({parsed.r, parsed.g, parsed.b, base.a});
        i += 8;
        continue;
      }
    }
    // A '[' that opens no known tag lands here as text, and scanning goes on at the next byte, so
    // "[x[FF0000]" still finds the colour.
    b.text += c;
    ++i;
  }
  b.Flush(colors.back(), underline);
  return b.runs;
}

std::string TextMarkup::Plain(std::string_view text) {
  std::string out;
  for (auto& run : Parse(text, Color{}, true)) out += run.text;
  return out;
}

int TextMarkup::LineHeight(int fontSize) { return fontSize + fontSize / 4; }

bool TextMarkup::IsWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
         (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
         (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

int TextMarkup::Advance(char32_t cp, int fontSize) {
  if (cp < 0x20) return 0;
  return IsWide(cp) ? fontSize : (fontSize + 1) / 2;
}

int TextMarkup::Width(std::string_view plain, int fontSize) {
  int width = 0;
  // Decode moves i by at least one byte even on bad input, so the loop ends.
  for (size_t i = 0; i < plain.size();) width += Advance(Decode(plain, i), fontSize);
  return width;
}

std::vector<TextLine> TextMarkup::Layout(const std::vector<TextRun>& runs, int fontSize, int maxWidth) {
  std::vector<Glyph> glyphs;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& t = runs[r].text;
    for (size_t i = 0; i < t.size();) {
      size_t begin = i;
      char32_t cp = Decode(t, i);
      glyphs.push_back({cp, r, begin, i - begin, Advance(cp, fontSize)});
    }
  }

  std::vector<TextLine> lines;
  // Trailing spaces are cut before measuring, so they count in neither text nor width. An empty
  // range still adds a line, which keeps blank lines.
  auto emit = [&](size_t from, size_t to) {
    while (to > from && glyphs[to - 1].cp == ' ') --to;
    TextLine line;
    for (size_t g = from; g < to; ++g) {
      const Glyph& glyph = glyphs[g];
      const TextRun& run = runs[glyph.run];
      std::string_view bytes = std::string_view(run.text).substr(glyph.begin, glyph.length);
      if (line.runs.empty() || g == from || glyphs[g - 1].run != glyph.run)
        line.runs.push_back({std::string(bytes), run.color, run.underline});
      else
        line.runs.back().text += bytes;
      line.width += glyph.advance;
    }
    lines.push_back(std::move(line));
  };
  auto widthOf = [&](size_t from, size_t to) {
    int w = 0;
    for (size_t g = from; g < to; ++g) w += glyphs[g].advance;
    return w;
  };

  size_t lineStart = 0;
  size_t breakAt = 0;  // where the next line may start; 0 = no break found on this line
  int width = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    if (g.cp == '\n') {
      emit(lineStart, i);
      lineStart = i + 1;
      breakAt = 0;
      width = 0;
      continue;
    }
    // Requiring i > lineStart puts at least one glyph on each wrapped line, even when that glyph
    // alone is wider than maxWidth.
    if (maxWidth > 0 && i > lineStart && width + g.advance > maxWidth) {
      if (g.cp == ' ') {
        emit(lineStart, i);
        lineStart = i + 1;
        breakAt = 0;
        width = 0;
        continue;
      }
      // With font size 20 and maxWidth 50, "ab cde" overflows at 'e' (50 + 10). breakAt is 3, so
      // "ab" is emitted and "cd" carries over with width 20.
      size_t cut = breakAt > lineStart ? breakAt : i;
      emit(lineStart, cut);
      lineStart = cut;
      while (lineStart < i && glyphs[lineStart].cp == ' ') ++lineStart;
      width = widthOf(lineStart, i);
      breakAt = 0;
    }
    // A wide character allows a break before it as well as after it, so such text wraps without
    // spaces.
    if (TextMarkup::IsWide(g.cp) && i > lineStart) breakAt = i;
    width += g.advance;
    if (g.cp == ' ' || TextMarkup::IsWide(g.cp)) breakAt = i + 1;
  }
  // Text ending in a line break gets a last empty line: "a\n" gives two lines. No glyphs at all
  // give none.
  if (lineStart < glyphs.size() || (!glyphs.empty() && glyphs.back().cp == '\n')) emit(lineStart, glyphs.size());
  return lines;
}

}  // namespace engine
