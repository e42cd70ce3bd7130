// Backdrops painted from a seed: every random choice comes from one generator seeded by the entry, in a fixed
// order, so a scene is the same drawing on every build.
#include "tools/picture-build/SceneArt.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "tools/picture-build/Svg.h"

namespace {

using nlohmann::json;
using svg::Num;

// The one source of randomness for a scene. Between divides a raw 32-bit output by 2^32, so
// 1073741824 stands for 0.25 and gives 2 in the range 0 to 8.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  // A number from lo to hi, from the generator's raw output (its distributions differ between libraries).
  double Between(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(engine_()) / 4294967296.0); }

 private:
  // The standard fixes this engine's output for a given seed. Each draw advances it, so adding,
  // removing or moving a draw alters what is drawn after it.
  std::mt19937 engine_;
};

// The colours listed under one key of a scene entry. Read has to succeed before they are indexed.
struct Palette {
  std::vector<MapColor> colours;
  bool Read(const json& entry, const char* key, size_t count, std::string* error) {
    auto it = entry.find(key);
    std::vector<std::string> texts;
    // A single string counts as a list of one colour.
    if (it != entry.end() && it->is_string()) texts.push_back(it->get<std::string>());
    if (it != entry.end() && it->is_array())
      for (const json& t : *it)
        if (t.is_string()) texts.push_back(t.get<std::string>());
    for (const std::string& text : texts) {
      MapColor c;
      if (!ParseMapColor(text, c)) {
        if (error) *error = std::string("scene ") + key + " \"" + text + "\" is not #RRGGBB";
        return false;
      }
      colours.push_back(c);
    }
    // The count is a minimum; further colours are kept.
    if (colours.size() < count) {
      if (error) *error = std::string("scene needs ") + std::to_string(count) + " colour(s) in \"" + key + "\"";
      return false;
    }
    return true;
  }
  // An index past the end gives the last colour, so a floor with one colour gets a gradient from
  // that colour to itself. The list must not be empty, or size() - 1 would wrap around.
  MapColor operator[](size_t i) const { return colours[std::min(i, colours.size() - 1)]; }
};

// The picture under construction. The painters append to it, and SVG paints in document order, so
// whatever is added to body later covers what came before; defs collects the gradients that body
// refers to by id.
struct Scene {
  double w, h;
  Dice dice;
  std::string defs, body;
  // The horizon that the layers are placed by: 740 in a picture 1000 high.
  double groundY() const { return h * 0.74; }
};

// A ridge across the whole width: the sum of three seeded waves around `base`, closed down to the bottom.
std::string Ridge(Scene& s, double base, double amplitude, MapColor colour, double sharpness = 0) {
  double f[3], p[3], a[3];
  for (int i = 0; i < 3; ++i) {
    // The last factors give 2, 6 and 12 cycles across the width before the random 0.6 to 1.4, so
    // the first wave makes broad hills and the third small bumps.
    f[i] = s.dice.Between(0.6, 1.4) * (i + 1) * 2 * std::numbers::pi / s.w * (2 + i);
    p[i] = s.dice.Between(0, 2 * std::numbers::pi);
    // Finer waves are lower: an amplitude of 60 is shared out as 60, 30 and 20, each varied by 0.7
    // to 1.2.
    a[i] = amplitude / (i + 1) * s.dice.Between(0.7, 1.2);
  }
  std::string d = "M0 " + Num(s.h);
  // Points lie 20 pixels apart and run past the right edge, so the outline covers the full width
  // even when it is no multiple of 20.
  for (double x = 0; x <= s.w + 20; x += 20) {
    double y = base;
    for (int i = 0; i < 3; ++i) {
      // With a sharpness of 0.6 the fold below turns a wave of 0 into 0.6 and a crest of 1 into
      // -0.2, so the peaks stand where the wave crosses zero.
      double wave = std::sin(x * f[i] + p[i]);
      // Sharp ridges fold the wave into peaks.
      if (sharpness > 0) wave = (1 - sharpness) * wave + sharpness * (1 - 2 * std::fabs(wave));
      // Subtracted because y grows downwards in SVG: a positive wave raises the ridge.
      y -= a[i] * wave;
    }
    d += " L" + Num(x) + " " + Num(y);
  }
  d += " L" + Num(s.w + 20) + " " + Num(s.h) + " Z";
  return "<path d=\"" + d + "\" fill=\"" + svg::Hex(colour) + "\"/>";
}

// Fills the whole canvas, so it has to be painted before everything else.
void Sky(Scene& s, const Palette& sky) {
  s.defs += svg::VerticalGradient("sky", sky[0], sky[1], 0, s.groundY());
  s.body += svg::Rect(0, 0, s.w, s.h, 0, "url(#sky)");
}

void Clouds(Scene& s, int count) {
  for (int i = 0; i < count; ++i) {
    double cx = s.dice.Between(0, s.w), cy = s.dice.Between(s.h * 0.06, s.h * 0.32), size = s.dice.Between(50, 110);
    std::string cloud;
    for (int k = 0; k < 5; ++k)
      cloud += svg::Ellipse(cx + (k - 2) * size * 0.55, cy + s.dice.Between(-0.2, 0.2) * size,
                            size * s.dice.Between(0.5, 0.8), size * s.dice.Between(0.3, 0.45), "#FFFFFF");
    // The opacity sits on the group, so overlapping puffs blend as one shape and their overlaps do
    // not show.
    s.body += "<g opacity=\"0.82\">" + cloud + "</g>";
  }
}

// Paints from the horizon down, over the lower parts of the ridges, which are closed at the
// picture's bottom edge.
void Ground(Scene& s, const Palette& ground, bool tufts) {
  double top = s.groundY();
  s.defs += svg::VerticalGradient("ground", ground[0], ground[1], top, s.h);
  // Reaches 10 pixels beyond the sides and bottom so that no edge of it shows.
  s.body += svg::Rect(-10, top, s.w + 20, s.h - top + 10, 0, "url(#ground)");
  s.body += svg::Rect(-10, top, s.w + 20, 6, 0, svg::Hex(svg::Darker(ground[0], 0.25)));
  if (!tufts) return;
  std::string grass;
  // The step is itself random, so the number of tufts varies: a width of 1024 gets between 12 and
  // 35.
  for (double x = 0; x < s.w; x += s.dice.Between(30, 90)) {
    double y = s.dice.Between(top + 14, s.h - 10), size = s.dice.Between(8, 18);
    grass += "<path d=\"M" + Num(x - size) + " " + Num(y) + " L" + Num(x - size * 0.3) + " " + Num(y - size * 1.4) +
             " L" + Num(x) + " " + Num(y - size * 0.4) + " L" + Num(x + size * 0.4) + " " + Num(y - size * 1.6) + " L" +
             Num(x + size) + " " + Num(y) + " Z\"/>";
  }
  // The tufts carry no fill of their own and inherit this one.
  s.body += "<g fill=\"" + svg::Hex(svg::Darker(ground[0], 0.18)) + "\">" + grass + "</g>";
}

// Base is the line on which the trees stand; each foot is moved by -10 to 30 pixels so that they
// do not form a straight row.
void Trees(Scene& s, double base, MapColor colour, int count) {
  std::string trees;
  for (int i = 0; i < count; ++i) {
    double x = s.dice.Between(0, s.w), height = s.dice.Between(140, 260), y = base + s.dice.Between(-10, 30);
    double width = height * 0.42;
    trees += svg::Rect(x - width * 0.08, y - height * 0.2, width * 0.16, height * 0.25, 0, svg::Hex(colour));
    for (int tier = 0; tier < 3; ++tier) {
      // The tiers overlap and narrow upwards. In a tree of height 200 their lower edges lie 30, 84
      // and 138 above the foot and each is 84 tall, so the top one ends at 222.
      double ty = y - height * (0.15 + tier * 0.27), tw = width * (1 - tier * 0.22);
      trees += "<path d=\"M" + Num(x - tw / 2) + " " + Num(ty) + " L" + Num(x) + " " + Num(ty - height * 0.42) + " L" +
               Num(x + tw / 2) + " " + Num(ty) + " Z\"/>";
    }
  }
  s.body += "<g fill=\"" + svg::Hex(colour) + "\">" + trees + "</g>";
}

// Each mountain is an uneven outline with a shoulder on either side of the summit, and its feet go
// 40 pixels below base. Later mountains cover earlier ones.
void Peaks(Scene& s, double base, MapColor colour, int count, bool snow) {
  for (int i = 0; i < count; ++i) {
    // Centres may lie 100 pixels outside the picture, so mountains can be cut by its edges.
    double x = s.dice.Between(-100, s.w + 100), width = s.dice.Between(420, 760), height = s.dice.Between(260, 430);
    double top = base - height;
    s.body += "<path d=\"M" + Num(x - width / 2) + " " + Num(base + 40) + " L" + Num(x - width * 0.08) + " " +
              Num(top + height * 0.1) + " L" + Num(x) + " " + Num(top) + " L" + Num(x + width * 0.12) + " " +
              Num(top + height * 0.16) + " L" + Num(x + width / 2) + " " + Num(base + 40) + " Z\" fill=\"" +
              svg::Hex(colour) + "\"/>";
    // The cap repeats the summit and both shoulders of the outline above, so it follows the
    // mountain's top; keep those points the same in both paths.
    if (snow)
      s.body += "<path d=\"M" + Num(x - width * 0.16) + " " + Num(top + height * 0.3) + " L" + Num(x - width * 0.08) +
                " " + Num(top + height * 0.1) + " L" + Num(x) + " " + Num(top) + " L" + Num(x + width * 0.12) + " " +
                Num(top + height * 0.16) + " L" + Num(x + width * 0.2) + " " + Num(top + height * 0.32) + " L" +
                Num(x + width * 0.05) + " " + Num(top + height * 0.24) + " L" + Num(x - width * 0.05) + " " +
                Num(top + height * 0.34) + " Z\" fill=\"#FFFFFF\" opacity=\"0.9\"/>";
  }
}

void Stars(Scene& s, int count) {
  std::string stars;
  for (int i = 0; i < count; ++i)
    stars += svg::Circle(s.dice.Between(0, s.w), s.dice.Between(0, s.h * 0.6), s.dice.Between(1, 3.2), "#FFFFFF",
                         "opacity=\"" + Num(s.dice.Between(0.4, 1)) + "\"");
  s.body += stars;
}

// Walls of stone blocks in rows, pillars with torches, and a floor of flagstones.
void Walls(Scene& s, const Palette& wall, const Palette& floor, MapColor accent, bool pillars) {
  double floorY = s.groundY();
  // The wall runs down behind the floor, so no seam between the two lets the backdrop show through.
  s.defs += svg::VerticalGradient("wall", wall[0], wall[1], 0, floorY);
  s.body += svg::Rect(0, 0, s.w, s.h, 0, "url(#wall)");
  std::string blocks;
  double rowHeight = 72;
  // The last row may run below the floor line, and the floor painted later hides the excess: with
  // a floor at 740, row 10 spans 720 to 792.
  for (int row = 0; row * rowHeight < floorY; ++row) {
    // Odd rows shift left by 70, half a block, so that the joints alternate.
    double y = row * rowHeight, offset = row % 2 == 0 ? 0 : 70;
    for (double x = -offset; x < s.w; x += 140) {
      // A negative shade darkens the block and a positive one lightens it. The 3 pixel inset on
      // each side leaves joints of 6 pixels.
      double shade = s.dice.Between(-0.12, 0.1);
      MapColor c = shade < 0 ? svg::Darker(wall[0], -shade) : svg::Lighter(wall[0], shade);
      blocks += svg::Rect(x + 3, y + 3, 134, rowHeight - 6, 6, svg::Hex(c), "opacity=\"0.55\"");
    }
  }
  s.body += blocks;
  // Light falls from the top: the lower wall is in shadow.
  s.defs += "<linearGradient id=\"shade\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#000000\" "
            "stop-opacity=\"0\"/><stop offset=\"1\" stop-color=\"#000000\" stop-opacity=\"0.45\"/></linearGradient>";
  // Painted after the blocks and before the pillars, so the shadow does not darken the pillars or
  // their torches.
  s.body += svg::Rect(0, 0, s.w, floorY, 0, "url(#shade)");
  s.defs += svg::Glow("torch", accent, 0.55);
  if (pillars) {
    // Pillars stand at least 560 pixels apart, more than the 320 pixel width of a torch's glow, so
    // the glows do not meet.
    for (double x = s.dice.Between(150, 400); x < s.w; x += s.dice.Between(560, 760)) {
      s.body += svg::Rect(x - 55, 0, 110, floorY, 0, svg::Hex(svg::Darker(wall[0], 0.2)));
      s.body += svg::Rect(x - 55, 0, 22, floorY, 0, svg::Hex(svg::Lighter(wall[0], 0.12)));
      s.body += svg::Rect(x - 75, floorY - 40, 150, 40, 4, svg::Hex(svg::Darker(wall[1], 0.1)));
      double ty = floorY * 0.45;
      // Painted from back to front: glow, holder, flame, then the pale core inside the flame.
      s.body += svg::Circle(x, ty, 160, "url(#torch)");
      s.body += svg::Rect(x - 8, ty, 16, 50, 3, "#3A2A1E");
      s.body += svg::Ellipse(x, ty - 14, 16, 28, svg::Hex(accent));
      s.body += svg::Ellipse(x, ty - 8, 8, 16, "#FFF4C8");
    }
  }
  s.defs += svg::VerticalGradient("floor", floor[0], floor[1], floorY, s.h);
  s.body += svg::Rect(0, floorY, s.w, s.h - floorY, 0, "url(#floor)");
  std::string stones;
  // Level joints come every 60 pixels from 40 below the wall; the upright ones are spaced at
  // random and run the full depth of the floor.
  for (double y = floorY + 40; y < s.h; y += 60)
    stones += svg::Rect(0, y, s.w, 3, 0, svg::Hex(svg::Darker(floor[0], 0.3)));
  for (double x = s.dice.Between(0, 100); x < s.w; x += s.dice.Between(120, 220))
    stones += svg::Rect(x, floorY, 3, s.h - floorY, 0, svg::Hex(svg::Darker(floor[0], 0.3)), "opacity=\"0.6\"");
  s.body += stones;
}

}  // namespace

// Reads the colours the theme needs, then paints from the farthest layer to the nearest. The
// result has no root <svg> of its own.
std::optional<std::string> SceneArt::Elements(const json& entry, int width, int height, std::string* error) {
  // An entry without a seed uses 1.
  Scene s{static_cast<double>(width), static_cast<double>(height), Dice(entry.value("seed", 1u)), "", ""};
  std::string theme = entry.value("theme", std::string());
  Palette sky, layers, ground, wall, floor, accentList;
  // Used for the torches unless the entry has its own "accent"; one that is present but malformed
  // fails the scene.
  MapColor accent{255, 176, 80};
  if (entry.contains("accent")) {
    if (!accentList.Read(entry, "accent", 1, error)) return std::nullopt;
    accent = accentList[0];
  }
  bool outdoors = theme == "hills" || theme == "forest" || theme == "mountains" || theme == "volcano" || theme == "night";
  if (outdoors) {
    // The || stops at the first list that fails, so the reason is that list's.
    if (!sky.Read(entry, "sky", 2, error) || !layers.Read(entry, "layers", 3, error) ||
        !ground.Read(entry, "ground", 2, error))
      return std::nullopt;
    Sky(s, sky);
    double g = s.groundY();
    if (theme == "hills") {
      s.defs += svg::Glow("sun", {255, 250, 220}, 0.9);
      s.body += svg::Circle(s.w * s.dice.Between(0.15, 0.85), s.h * 0.18, 170, "url(#sun)");
      // Counts scale with the width and round down: 1024 / 420 gives 2 clouds, and a picture under
      // 420 wide gets none.
      Clouds(s, static_cast<int>(s.w / 420));
      // Each ridge starts lower than the one before and is painted over it, which gives the depth.
      s.body += Ridge(s, g - 230, 60, layers[0]);
      s.body += Ridge(s, g - 130, 50, layers[1]);
      s.body += Ridge(s, g - 40, 30, layers[2]);
    } else if (theme == "forest") {
      Clouds(s, static_cast<int>(s.w / 900));
      s.body += Ridge(s, g - 260, 70, layers[0]);
      // These trees take a colour halfway between the ridges behind and in front of them.
      Trees(s, g - 150, svg::Mix(layers[0], layers[1], 0.5), static_cast<int>(s.w / 90));
      s.body += Ridge(s, g - 110, 40, layers[1]);
      Trees(s, g - 30, layers[2], static_cast<int>(s.w / 160));
      s.body += Ridge(s, g - 20, 16, layers[2]);
    } else if (theme == "mountains") {
      Clouds(s, static_cast<int>(s.w / 700));
      Peaks(s, g - 120, layers[0], static_cast<int>(s.w / 420), true);
      Peaks(s, g - 20, layers[1], static_cast<int>(s.w / 520), true);
      s.body += Ridge(s, g - 30, 22, layers[2]);
    } else if (theme == "volcano") {
      s.defs += svg::Glow("crater", {255, 120, 40}, 0.85);
      Peaks(s, g - 150, layers[0], static_cast<int>(s.w / 380), false);
      double cx = s.w * s.dice.Between(0.3, 0.7);
      // The glow goes in before the cone, which hides its lower part and leaves light above the
      // rim.
      s.body += svg::Circle(cx, g - 420, 260, "url(#crater)");
      s.body += "<path d=\"M" + Num(cx - 700) + " " + Num(g) + " L" + Num(cx - 90) + " " + Num(g - 400) + " L" +
                Num(cx + 90) + " " + Num(g - 400) + " L" + Num(cx + 700) + " " + Num(g) + " Z\" fill=\"" +
                svg::Hex(layers[1]) + "\"/>";
      // At 92 pixels to each side the lava just covers the cone's flat top, which is 90 to each
      // side.
      s.body += svg::Ellipse(cx, g - 400, 92, 16, "#FF9A3A");
      s.body += Ridge(s, g - 40, 30, layers[2], 0.6);
      std::string embers;
      for (int i = 0; i < static_cast<int>(s.w / 30); ++i)
        embers += svg::Circle(s.dice.Between(0, s.w), s.dice.Between(0, g), s.dice.Between(1.5, 4), "#FFB050",
                              "opacity=\"" + Num(s.dice.Between(0.3, 0.9)) + "\"");
      s.body += embers;
    } else {
      // The outdoors test admits five themes and four are handled above, so this branch is night.
      Stars(s, static_cast<int>(s.w / 6));
      s.body += svg::Circle(s.w * 0.8, s.h * 0.18, 70, "#FFF8DC", "opacity=\"0.95\"");
      Peaks(s, g - 100, layers[0], static_cast<int>(s.w / 360), false);
      s.body += Ridge(s, g - 60, 40, layers[1]);
      s.body += Ridge(s, g - 10, 20, layers[2]);
    }
    // Comes after the ridges so that the ground covers their lower parts.
    Ground(s, ground, theme == "hills" || theme == "forest");
    // The lava pools lie on the ground and must be painted after it.
    if (theme == "volcano") {
      s.defs += svg::Glow("lava", {255, 140, 40}, 0.8);
      for (int i = 0; i < 6; ++i)
        s.body += svg::Ellipse(s.dice.Between(0, s.w), s.dice.Between(g + 60, s.h - 40), s.dice.Between(120, 260),
                               s.dice.Between(14, 30), "url(#lava)");
    }
  } else if (theme == "dungeon" || theme == "hall") {
    if (!wall.Read(entry, "wall", 2, error) || !floor.Read(entry, "floor", 1, error)) return std::nullopt;
    Walls(s, wall, floor, accent, true);
  } else {
    if (error) *error = "unknown scene theme \"" + theme + "\"";
    return std::nullopt;
  }
  // The gradients go ahead of the shapes that refer to them by id.
  return s.body.empty() ? std::nullopt : std::optional<std::string>("<defs>" + s.defs + "</defs>" + s.body);
}
