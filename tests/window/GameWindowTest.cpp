// The real game after 15 s in the window under SDL's dummy driver: the hero, a monster and the battle background
// are drawn as their pictures, where they lie on the screen, in the colours the picture map gives them.
#include "app/GameBackend.h"
#include "core/GameMain.h"
#include "engine/DrawList.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Pictures.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/sdl/SdlWindow.h"
#include "online/UI_Login.h"
#include "tests/support/TestWorld.h"
#include "tools/picture-build/PictureMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

using engine::DrawItem;

constexpr const char* kUpdateRecordUrl = "http://127.0.0.1:8082/quillmarch/update_info.xml";
constexpr const char* kUpdateRecord =
    "<UpdateInfo><Android_Build_Version>0</Android_Build_Version><UseServerData>false</UseServerData></UpdateInfo>";
// Fifteen seconds at the display rate the dummy driver is held to.
constexpr int kFifteenSeconds = 900;
// Linear filtering blends a pixel with its neighbours; inside a picture's flat areas it stays this close.
constexpr int kTolerance = 24;

struct Drawn {
  const DrawItem* item = nullptr;
  engine::Pictures::Ptr picture;
  float left = 0, top = 0, scale = 1;  // where the picture's pixel (0, 0) lands, screen pixels from the top left
};

class GameWindow : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    world_.emplace(11, engine::Clock::Ticks({2026, 5, 4, 20, 15, 0, 0}));
    folder_.emplace("game-window");
    world_->Http().ReplyPrefix(kUpdateRecordUrl, 200, kUpdateRecord);
    UI_Login::SetStartName("Rook");
  }
  void TearDown() override {
    folder_.reset();
    world_.reset();
  }

  // Where the item's picture lies: kept in proportion and centred in the widget, as the painter draws it.
  static Drawn Place(const DrawItem& item, engine::Pictures::Ptr picture) {
    Drawn d{&item, std::move(picture)};
    const engine::Image& image = d.picture->image;
    d.scale = std::min(item.screenRect.width / static_cast<float>(image.width),
                       item.screenRect.height / static_cast<float>(image.height));
    d.left = item.screenRect.x + (item.screenRect.width - static_cast<float>(image.width) * d.scale) / 2;
    d.top = 1080 - item.screenRect.Top() + (item.screenRect.height - static_cast<float>(image.height) * d.scale) / 2;
    return d;
  }

  // Compares the screen with the picture at points on a grid over it where the picture is flat and opaque and
  // nothing drawn later lies on top; answers how many points were compared.
  static int CompareWithScreen(const Drawn& d, const std::vector<DrawItem>& items, const std::vector<uint8_t>& screen) {
    const engine::Image& image = d.picture->image;
    size_t index = static_cast<size_t>(d.item - items.data());
    int compared = 0;
    for (int gy = 1; gy < 12; ++gy) {
      for (int gx = 1; gx < 12; ++gx) {
        int px = image.width * gx / 12, py = image.height * gy / 12;
        if (!Flat(image, px, py)) continue;
        float sx = d.left + (static_cast<float>(d.item->mirrored ? image.width - 1 - px : px) + 0.5f) * d.scale;
        float sy = d.top + (static_cast<float>(py) + 0.5f) * d.scale;
        if (sx < 0 || sy < 0 || sx >= 1920 || sy >= 1080 || Covered(items, index, sx, 1080 - sy)) continue;
        const uint8_t* want = image.At(px, py);
        const uint8_t* got = &screen[(static_cast<size_t>(sy) * 1920 + static_cast<size_t>(sx)) * 4];
        const float tint[3] = {d.item->color.r, d.item->color.g, d.item->color.b};
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(got[c], want[c] * tint[c], kTolerance) << "channel " << c << " at " << sx << "," << sy;
        ++compared;
      }
    }
    return compared;
  }

  // Whether the pixel and its neighbours two pixels around are opaque and of one colour.
  static bool Flat(const engine::Image& image, int x, int y) {
    const uint8_t* centre = image.At(x, y);
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        int nx = std::clamp(x + dx, 0, image.width - 1), ny = std::clamp(y + dy, 0, image.height - 1);
        const uint8_t* p = image.At(nx, ny);
        if (p[3] != 255) return false;
        for (int c = 0; c < 3; ++c)
          if (std::abs(p[c] - centre[c]) > 6) return false;
      }
    }
    return true;
  }

  // Whether an item drawn after the one at `index` covers the point (screen pixels, origin lower left).
  static bool Covered(const std::vector<DrawItem>& items, size_t index, float x, float y) {
    for (size_t i = index + 1; i < items.size(); ++i) {
      const engine::Rect& r = items[i].screenRect;
      if (x >= r.x - 2 && x <= r.Right() + 2 && y >= r.y - 2 && y <= r.Top() + 2) return true;
    }
    return false;
  }

  // The mean colour of the picture's opaque pixels that are not of its outline.
  static MapColor MeanBody(const engine::Image& image, MapColor outline) {
    double sum[3] = {0, 0, 0};
    int count = 0;
    auto isOutline = [&](const uint8_t* p) {
      return std::abs(p[0] - outline.r) + std::abs(p[1] - outline.g) + std::abs(p[2] - outline.b) < 90;
    };
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (const uint8_t* p = image.At(x, y); p[3] == 255 && !isOutline(p)) {
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
          ++count;
        }
    auto mean = [&](int c) { return static_cast<uint8_t>(count ? sum[c] / count : 0); };
    return {mean(0), mean(1), mean(2)};
  }

  static void ExpectNearColour(MapColor got, MapColor want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
  }

  std::optional<test_support::GameWorld> world_;
  std::optional<test_support::TempDataFolder> folder_;
};

TEST_F(GameWindow, AfterFifteenSecondsTheHeroAMonsterAndTheBackgroundAreDrawnAsTheirPictures) {
  engine::SdlWindow window;
  ASSERT_TRUE(window.IsOpen());
  ASSERT_NE(GameMain::CreateFirstScene(engine::Scene::Root()), nullptr);
  GameBackend backend(window);
  engine::FrameLoop loop(backend);
  ASSERT_EQ(loop.Run(kFifteenSeconds), kFifteenSeconds);

  std::vector<uint8_t> screen = engine::SdlScreenshot::Render(engine::Scene::Root());
  ASSERT_EQ(screen.size(), 1920u * 1080u * 4u);
  std::vector<DrawItem> items = engine::DrawList::Collect(engine::Scene::Root());
  std::string error;
  auto map = PictureMap::Load(FORGE_PICTURE_MAP, FORGE_CONTENT_TABLES, &error);
  ASSERT_TRUE(map) << error;

  std::optional<Drawn> hero, monster, background;
  std::optional<Recipe> heroRecipe, monsterRecipe, backgroundRecipe;
  for (const DrawItem& item : items) {
    const engine::Node* node = item.widget->GetNode();
    if (item.kind == engine::DrawKind::Texture) {
      auto* texture = static_cast<const engine::Texture*>(item.widget);
      if (texture->TextureName().rfind("map_", 0) != 0) continue;
      background = Place(item, engine::Pictures::ForTexture(texture->TextureName()));
      backgroundRecipe = map->Texture(texture->TextureName(), &error);
    } else if (item.kind == engine::DrawKind::Sprite) {
      auto* sprite = static_cast<const engine::Sprite*>(item.widget);
      std::string atlas = sprite->AtlasName().empty() ? engine::Pictures::kDefaultAtlas : sprite->AtlasName();
      if (node->Name() == "Player" && !hero) {
        hero = Place(item, engine::Pictures::ForSprite(atlas, sprite->SpriteName()));
        heroRecipe = map->Sprite(atlas, sprite->SpriteName(), &error);
      } else if (atlas.rfind("Monsters/", 0) == 0 && node->Name() == "Sprite" && item.color.a > 0.99f && !monster) {
        monster = Place(item, engine::Pictures::ForSprite(atlas, sprite->SpriteName()));
        monsterRecipe = map->Sprite(atlas, sprite->SpriteName(), &error);
      }
    }
  }
  struct Check {
    const char* what;
    std::optional<Drawn>& drawn;
    std::optional<Recipe>& recipe;
  };
  for (Check check : {Check{"hero", hero, heroRecipe}, Check{"monster", monster, monsterRecipe},
                      Check{"background", background, backgroundRecipe}}) {
    SCOPED_TRACE(check.what);
    ASSERT_TRUE(check.drawn) << "not on the screen";
    ASSERT_TRUE(check.drawn->picture) << "no picture";
    ASSERT_TRUE(check.recipe) << error;
    EXPECT_EQ(check.drawn->picture->image.width, check.recipe->width);
    EXPECT_EQ(check.drawn->picture->image.height, check.recipe->height);
    EXPECT_GE(CompareWithScreen(*check.drawn, items, screen), 3);
  }
  // The figures are silhouettes in the map's colour: the character's for the hero, the race's for the monster.
  ExpectNearColour(MeanBody(hero->picture->image, heroRecipe->outline), heroRecipe->fill, 30);
  ExpectNearColour(MeanBody(monster->picture->image, monsterRecipe->outline), monsterRecipe->fill, 30);
}

}  // namespace
