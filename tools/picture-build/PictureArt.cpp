// The drawings of the picture styles. Every picture is built from the same few parts (a dark outline, a
// gradient body, a lighter frame, an outlined icon), so the whole game reads as one style.
#include "tools/picture-build/PictureArt.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

#include "tools/picture-build/SceneArt.h"
#include "tools/picture-build/Svg.h"

namespace {

using svg::Num;

// Composes SVG text for one picture from a recipe and a named icon. IconLibrary::Load reads the
// icons beforehand; PictureArt::Svg then finds the recipe's icon, sets up a Canvas and picks a
// drawing function by style. Those functions append gradients to the canvas's defs and shapes to
// its body, where later shapes cover earlier ones. Gradients are referred to by id, so ids must
// differ within one picture. Errors come back as text through an optional string.
bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Draws an icon centred at (cx, cy), its longer side `size` pixels, filled with a paint ("#RRGGBB" or a
// url(#...) gradient in icon units 0..512) over an outline `outline` pixels wide.
std::string Glyph(const IconLibrary::Icon& icon, double cx, double cy, double size, const std::string& paint,
                  MapColor outline, double outlineWidth, double turn = 0, const std::string& around = "") {
  // Scales by the longer side, so the icon keeps its proportions: a 512-unit icon at 128 pixels
  // gives 0.25.
  double k = size / std::max(icon.width, icon.height);
  // SVG applies the list from right to left: the icon's centre moves to the origin, is scaled and
  // turned there, and then goes to (cx, cy). The around transform stands first in the list and so
  // acts last, in canvas pixels.
  std::string place = "translate(" + Num(cx) + " " + Num(cy) + ") rotate(" + Num(turn) + ") scale(" + Num(k) +
                      ") translate(" + Num(-icon.width / 2) + " " + Num(-icon.height / 2) + ")";
  std::string out = "<g transform=\"" + (around.empty() ? "" : around + " ") + place + "\">";
  if (outlineWidth > 0) {
    std::string line = svg::Hex(outline);
    // A stroke lies half inside its shape, and the fill drawn later covers that half, hence the
    // doubled width. Dividing by k undoes the scale: 3 pixels at k = 0.25 become 24 units, drawn
    // as 6 pixels with 3 showing. The color attribute turns currentColor parts into the outline
    // colour.
    out += "<g color=\"" + line + "\" stroke=\"" + line + "\" stroke-width=\"" + Num(2 * outlineWidth / k) +
           "\" stroke-linejoin=\"round\" stroke-linecap=\"round\">" + icon.body + "</g>";
  }
  // The paint is put in as text because a url(#...) gradient is valid as a fill but not as a color
  // value. Parts with a fill of their own keep it.
  out += "<g>" + Replace(icon.body, "fill=\"currentColor\"", "fill=\"" + paint + "\"") + "</g></g>";
  return out;
}

// Collects one picture's SVG. The recipe and the icon are borrowed and must outlive the canvas.
// Definitions and shapes are kept apart, so a drawing function can add a gradient at any point and
// it still ends up in the defs element.
struct Canvas {
  const Recipe& recipe;
  const IconLibrary::Icon* icon;
  double w, h;
  std::string defs, body;
  void Def(const std::string& d) { defs += d; }
  void Add(const std::string& e) { body += e; }
  std::string Document() const {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
           "\" viewBox=\"0 0 " + Num(w) + " " + Num(h) + "\"><defs>" + defs + "</defs>" + body + "</svg>";
  }
};

// A glyph gradient: the icon's colour, lighter at the top, a little darker at the bottom.
std::string GlyphPaint(Canvas& c, const std::string& id, MapColor colour, double light = 0.3, double dark = 0.12) {
  c.Def(svg::VerticalGradient(id, svg::Lighter(colour, light), svg::Darker(colour, dark), 0, 512));
  return "url(#" + id + ")";
}

// The badge of items and icons: dark edge, frame ring, gradient body with a soft gloss, outlined icon.
void Badge(Canvas& c, MapColor fill, MapColor ring, MapColor glyph, bool round, double glyphShare = 0.62) {
  // Sizes are shares of the shorter side, so borders keep an even width on a canvas that is not
  // square.
  const double w = c.w, h = c.h, s = std::min(w, h);
  const MapColor outline = c.recipe.outline;
  c.Def(svg::VerticalGradient("body", svg::Lighter(fill, 0.2), svg::Darker(fill, 0.25)));
  if (round) {
    // Each smaller disc leaves a rim of the one beneath. With s = 100 the radii 48, 44.5 and 39
    // show a dark edge of 3.5 pixels and a ring of 5.5.
    c.Add(svg::Circle(w / 2, h / 2, s * 0.48, svg::Hex(outline)));
    c.Add(svg::Circle(w / 2, h / 2, s * 0.445, svg::Hex(ring)));
    c.Add(svg::Circle(w / 2, h / 2, s * 0.39, "url(#body)"));
    c.Add(svg::Ellipse(w / 2, h / 2 - s * 0.17, s * 0.3, s * 0.16, "#FFFFFF", "opacity=\"0.13\""));
  } else {
    // The corner radius shrinks with the inset so that the borders follow each other round the
    // corners: for s = 100, radii 19, 17 and 13 at insets 2, 5 and 9.5.
    double r = s * 0.17;
    c.Add(svg::Rect(s * 0.02, s * 0.02, w - s * 0.04, h - s * 0.04, r + s * 0.02, svg::Hex(outline)));
    c.Add(svg::Rect(s * 0.05, s * 0.05, w - s * 0.1, h - s * 0.1, r, svg::Hex(ring)));
    c.Add(svg::Rect(s * 0.095, s * 0.095, w - s * 0.19, h - s * 0.19, r - s * 0.04, "url(#body)"));
    // The gloss has the body's position, width and radius but 42% of its height, so it lightens
    // the top part.
    c.Add(svg::Rect(s * 0.095, s * 0.095, w - s * 0.19, (h - s * 0.19) * 0.42, r - s * 0.04, "#FFFFFF",
                    "opacity=\"0.12\""));
  }
  c.Add(Glyph(*c.icon, w / 2, h / 2, s * glyphShare, GlyphPaint(c, "glyph", glyph, 0.35, 0.1), outline, s * 0.03,
              c.recipe.turn));
}

// A standing silhouette: a soft ground shadow and the icon in its colour, outlined, as large as fits.
void Silhouette(Canvas& c, MapColor colour, double share, const std::string& around = "", double opacity = 1) {
  const double w = c.w, h = c.h, s = std::min(w, h);
  double size = std::min(w, h) * share;
  // The lower edge of the icon's square, which is centred on the canvas.
  double footY = h / 2 + size / 2;
  // The shadow's centre is held 4% of the shorter side above the bottom: on a 100-pixel square
  // with share 0.92 the foot is at 96, the shadow would be at 97 and is drawn at 96.
  c.Add(svg::Ellipse(w / 2, std::min(h - s * 0.04, footY + s * 0.01), size * 0.36, s * 0.05, "#000000",
                     "opacity=\"" + Num(0.28 * opacity) + "\""));
  std::string paint = GlyphPaint(c, "body", colour, 0.28, 0.3);
  std::string glyph = Glyph(*c.icon, w / 2, h / 2, size, paint, c.recipe.outline, s * 0.028, c.recipe.turn, around);
  // One opacity on the whole group fades the outline and fill together; fading them singly would
  // let the outline show through the fill.
  if (opacity < 1) glyph = "<g opacity=\"" + Num(opacity) + "\">" + glyph + "</g>";
  c.Add(glyph);
}

void MonsterFrame(Canvas& c) {
  const Recipe& r = c.recipe;
  const double w = c.w, h = c.h;
  MapColor colour = r.fill;
  // The flash is mixed in before the grey, so a fading figure greys its flash colour too.
  if (r.flashAmount > 0) colour = svg::Mix(colour, r.flash, r.flashAmount);
  // Any fade below 1 mixes in the same half of grey; how far the figure has faded shows in the
  // opacity passed to Silhouette.
  if (r.fade < 1) colour = svg::Mix(colour, {128, 128, 140}, 0.5);
  // Repeats the foot line that Silhouette works out from the same share, so the two formulas must
  // change together. On a 100-pixel square it is 50 + 42 = 92.
  double share = 0.84, foot = h / 2 + std::min(w, h) * share / 2;
  // The squash presses the figure down onto its feet.
  std::string around;
  if (r.squashX != 1 || r.squashY != 1)
    around = "translate(" + Num(w / 2) + " " + Num(foot) + ") scale(" + Num(r.squashX) + " " + Num(r.squashY) +
             ") translate(" + Num(-w / 2) + " " + Num(-foot) + ")";
  Silhouette(c, colour, share, around, r.fade);
}

// A card or portrait: framed, with a lit backdrop in the colour and the silhouette standing on a plate.
void Card(Canvas& c, MapColor colour, double share) {
  const double w = c.w, h = c.h, s = std::min(w, h);
  const MapColor outline = c.recipe.outline;
  double r = s * 0.08;
  c.Def(svg::VerticalGradient("back", svg::Lighter(colour, 0.55), svg::Darker(colour, 0.15)));
  c.Def(svg::Glow("light", {255, 255, 240}, 0.55));
  c.Add(svg::Rect(0, 0, w, h, r + s * 0.02, svg::Hex(outline)));
  c.Add(svg::Rect(s * 0.03, s * 0.03, w - s * 0.06, h - s * 0.06, r, svg::Hex(svg::Lighter(colour, 0.7))));
  c.Add(svg::Rect(s * 0.06, s * 0.06, w - s * 0.12, h - s * 0.12, r * 0.7, "url(#back)"));
  c.Add(svg::Ellipse(w / 2, h * 0.42, w * 0.42, h * 0.32, "url(#light)"));
  // The plate starts at 80% of the height and ends at the backdrop's lower edge: on a 100-pixel
  // square it covers 80 to 94.
  c.Add(svg::Rect(s * 0.06, h * 0.8, w - s * 0.12, h * 0.2 - s * 0.06, r * 0.7, svg::Hex(svg::Darker(colour, 0.35)),
                  "opacity=\"0.85\""));
  // Silhouette centres on its canvas, so one with 86% of the height raises the figure's middle
  // from 50% to 43%. Both canvases share the top left corner, so the shapes need no shift when
  // they are merged.
  Canvas inner{c.recipe, c.icon, w, h * 0.86, "", ""};
  Silhouette(inner, colour, share);
  // The figure's fill refers to a gradient in these definitions, so they must move along with the
  // body.
  c.defs += inner.defs;
  c.Add(inner.body);
}

// A nine-slice frame, 96 pixels square with 32-pixel corners. The panel's middle is one flat colour, so it can
// be drawn as a fill; the button has a raised gradient.
void NineSlice(Canvas& c) {
  const Recipe& r = c.recipe;
  const double w = c.w, h = c.h;
  MapColor fill = r.fill;
  // The radius of 22 at inset 1 ends the curve 23 pixels in, within the 32-pixel corner that is
  // not stretched.
  c.Add(svg::Rect(1, 1, w - 2, h - 2, 22, svg::Hex(svg::Mix(r.outline, fill, 0.15))));
  if (r.look == "button") {
    c.Def(svg::VerticalGradient("face", fill, svg::Darker(fill, 0.26)));
    c.Add(svg::Rect(4, 4, w - 8, h - 8, 19, "url(#face)"));
    // The highlight spans 6 to 16 pixels from the top, inside the upper slice, so stretching the
    // middle leaves its height alone.
    c.Add(svg::Rect(8, 6, w - 16, 10, 5, "#FFFFFF", "opacity=\"0.22\""));
    // A stroke of width 1 centred on 4.5 covers exactly the pixel from 4 to 5, which keeps the
    // line sharp.
    c.Add(svg::Rect(4.5, 4.5, w - 9, h - 9, 18.5, "none",
                    "stroke=\"" + svg::Hex(svg::Darker(fill, 0.12)) + "\" stroke-width=\"1\""));
  } else {
    c.Add(svg::Rect(4, 4, w - 8, h - 8, 19, svg::Hex(fill)));
    c.Add(svg::Rect(9, 9, w - 18, h - 18, 14, "none",
                    "stroke=\"" + svg::Hex(svg::Darker(fill, 0.22)) + "\" stroke-width=\"2\""));
  }
}

// A wide banner with the emblem in its middle, as the loading screen shows it.
void Banner(Canvas& c) {
  const Recipe& r = c.recipe;
  const double w = c.w, h = c.h;
  c.Def(svg::VerticalGradient("body", svg::Lighter(r.fill, 0.2), svg::Darker(r.fill, 0.35)));
  c.Def(svg::Glow("light", svg::Lighter(r.fill, 0.7), 0.7));
  std::string ribbon = svg::Hex(svg::Darker(r.fill, 0.4));
  // The ribbon ends are drawn first and reach in to 16% of the width, while the plate starts at
  // 10% and hides their inner edges. The notch lies at 54% of the height, midway between 30% and
  // 78%.
  c.Add("<path d=\"M0 " + Num(h * 0.3) + " L" + Num(w * 0.16) + " " + Num(h * 0.3) + " L" + Num(w * 0.16) + " " +
        Num(h * 0.78) + " L0 " + Num(h * 0.78) + " L" + Num(w * 0.06) + " " + Num(h * 0.54) + " Z\" fill=\"" + ribbon +
        "\" stroke=\"" + svg::Hex(r.outline) + "\" stroke-width=\"4\"/>");
  // The mirror image of the left ribbon: each x share is 1 minus its counterpart, as 0.84 for
  // 0.16.
  c.Add("<path d=\"M" + Num(w) + " " + Num(h * 0.3) + " L" + Num(w * 0.84) + " " + Num(h * 0.3) + " L" +
        Num(w * 0.84) + " " + Num(h * 0.78) + " L" + Num(w) + " " + Num(h * 0.78) + " L" + Num(w * 0.94) + " " +
        Num(h * 0.54) + " Z\" fill=\"" + ribbon + "\" stroke=\"" + svg::Hex(r.outline) + "\" stroke-width=\"4\"/>");
  c.Add(svg::Rect(w * 0.1, h * 0.12, w * 0.8, h * 0.76, h * 0.12, svg::Hex(r.outline)));
  // The frame insets of 6 and 14 are in pixels, so the borders stay equally thick at any banner
  // size.
  c.Add(svg::Rect(w * 0.1 + 6, h * 0.12 + 6, w * 0.8 - 12, h * 0.76 - 12, h * 0.1,
                  svg::Hex(svg::Lighter(r.fill, 0.55))));
  c.Add(svg::Rect(w * 0.1 + 14, h * 0.12 + 14, w * 0.8 - 28, h * 0.76 - 28, h * 0.08, "url(#body)"));
  c.Add(svg::Ellipse(w / 2, h / 2, h * 0.42, h * 0.34, "url(#light)"));
  c.Add(Glyph(*c.icon, w / 2, h / 2, h * 0.56, GlyphPaint(c, "glyph", r.glyph, 0.3, 0.1), r.outline, h * 0.012));
}

}  // namespace

// Stops at the first icon that cannot be used; those loaded before it stay in the library.
bool IconLibrary::Load(const std::string& folder, const std::set<std::string>& names, std::string* error) {
  for (const std::string& name : names) {
    pugi::xml_document doc;
    std::string path = folder + "/" + name + ".svg";
    if (!doc.load_file(path.c_str())) return Fail(error, "cannot read the icon " + path);
    pugi::xml_node root = doc.child("svg");
    if (!root) return Fail(error, path + " is not an SVG document");
    Icon icon;
    // A missing view box counts as a 512-unit square.
    std::istringstream box(root.attribute("viewBox").as_string("0 0 512 512"));
    double left = 0, top = 0;
    box >> left >> top >> icon.width >> icon.height;
    if (!(icon.width > 0 && icon.height > 0)) return Fail(error, path + " has no usable view box");
    std::ostringstream body;
    // Keeps the children and drops the svg element itself, so Glyph can place them in a group.
    // Printing also writes attributes with double quotes, the form that Glyph's fill replacement
    // searches for.
    for (pugi::xml_node child : root.children()) child.print(body, "", pugi::format_raw);
    icon.body = body.str();
    // Shifts the drawing so that its view box starts at 0, 0, because Glyph finds the centre from
    // the width and height alone. A left edge of -16 gives a shift of 16.
    if (left != 0 || top != 0)
      icon.body = "<g transform=\"translate(" + Num(-left) + " " + Num(-top) + ")\">" + icon.body + "</g>";
    icons_[name] = std::move(icon);
  }
  return true;
}

// The pointer leads into the library's own storage, so the library must outlive its use.
const IconLibrary::Icon* IconLibrary::Find(const std::string& name) const {
  auto it = icons_.find(name);
  return it == icons_.end() ? nullptr : &it->second;
}

// The corner size in pixels, 32 for a width of 96; 0 marks a picture that is not sliced.
int PictureArt::Slice(const Recipe& recipe) { return recipe.style == "nine-slice" ? recipe.width / 3 : 0; }

std::optional<std::string> PictureArt::Svg(const Recipe& recipe, const IconLibrary& icons, std::string* error) {
  // An empty icon name is no error here, since a scene may go without an emblem; a name that is
  // not loaded is one.
  const IconLibrary::Icon* icon = recipe.icon.empty() ? nullptr : icons.Find(recipe.icon);
  if (!recipe.icon.empty() && icon == nullptr) {
    Fail(error, "the icon " + recipe.icon + " is not in content/pictures/icons (run tools/import-icons)");
    return std::nullopt;
  }
  Canvas c{recipe, icon, static_cast<double>(recipe.width), static_cast<double>(recipe.height), "", ""};
  const std::string& style = recipe.style;
  if (style == "item") {
    Badge(c, recipe.fill, recipe.ring, recipe.glyph, false);
  } else if (style == "badge") {
    // Badges and icons take their ring from a lighter fill, while items bring a ring colour of
    // their own.
    Badge(c, recipe.fill, svg::Lighter(recipe.fill, 0.5), recipe.glyph, recipe.shape == "round");
  } else if (style == "icon") {
    Badge(c, recipe.fill, svg::Lighter(recipe.fill, 0.45), recipe.glyph, true, 0.6);
  } else if (style == "hat" || style == "glyph") {
    double s = std::min(c.w, c.h);
    // Hats and glyphs are a bare outlined icon, without a backing or a shadow.
    c.Add(Glyph(*icon, c.w / 2, c.h / 2, s * 0.86, GlyphPaint(c, "glyph", recipe.glyph, 0.3, 0.15), recipe.outline,
                s * 0.035, recipe.turn));
  } else if (style == "frame") {
    MonsterFrame(c);
  } else if (style == "figure") {
    Silhouette(c, recipe.fill, 0.92);
  } else if (style == "card") {
    Card(c, recipe.fill, 0.78);
  } else if (style == "portrait") {
    Card(c, recipe.fill, 0.86);
  } else if (style == "nine-slice") {
    NineSlice(c);
  } else if (style == "banner") {
    Banner(c);
  } else if (style == "scene") {
    // The scene is drawn first, so that the glow and emblem added below lie on top of it.
    auto elements = SceneArt::Elements(recipe.scene, recipe.width, recipe.height, error);
    if (!elements) return std::nullopt;
    c.Add(*elements);
    if (icon != nullptr) {
      // The same colour as the default text "#FFC878" in the next line.
      MapColor accent{255, 200, 120};
      ParseMapColor(recipe.scene.value("accent", std::string("#FFC878")), accent);
      double s = std::min(c.w, c.h);
      c.Def(svg::Glow("emblemGlow", accent, 0.45));
      // The glow and the emblem share a centre at 42% of the height, a little above the middle.
      c.Add(svg::Circle(c.w / 2, c.h * 0.42, s * 0.36, "url(#emblemGlow)"));
      c.Add(Glyph(*icon, c.w / 2, c.h * 0.42, s * 0.34, GlyphPaint(c, "emblem", accent, 0.45, 0.2), recipe.outline,
                  s * 0.008));
    }
  } else {
    Fail(error, "unknown style \"" + style + "\"");
    return std::nullopt;
  }
  return c.Document();
}
