// The letterbox maps window points to the 1920 x 1080 virtual screen for any window shape.
#include "engine/sdl/Letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(Letterbox, MapsWindowPointsToTheVirtualScreenAcrossWindowShapes) {
  struct Case {
    int width, height;
    float scale;
    engine::Vec2 offset;
    engine::Vec2 window, expected;
  };
  const Case cases[] = {
      {960, 540, 0.5f, {0, 0}, {480, 270}, {960, 540}},              // the default window
      {1920, 1080, 1.0f, {0, 0}, {1919, 0}, {1919, 0}},              // the virtual size itself
      {1000, 540, 0.5f, {20, 0}, {20, 0}, {0, 0}},                   // bars left and right
      {960, 1080, 0.5f, {0, 270}, {960, 810}, {1920, 1080}},         // bars above and below
      {1000, 540, 0.5f, {20, 0}, {10, 100}, {-20, 200}},             // a point on a bar lies outside
      {0, 0, 1.0f / 1920, {0, (1 - 1080.0f / 1920) / 2}, {0.5f, 0.5f}, {960, 540}},  // a minimised window
  };
  for (const Case& c : cases) {
    engine::Letterbox box(c.width, c.height);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_FLOAT_EQ(box.Scale(), c.scale);
    EXPECT_FLOAT_EQ(box.Offset().x, c.offset.x);
    EXPECT_FLOAT_EQ(box.Offset().y, c.offset.y);
    engine::Vec2 v = box.WindowToVirtual(c.window);
    EXPECT_NEAR(v.x, c.expected.x, 1e-3);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3);
    engine::Vec2 back = box.VirtualToWindow(v);
    EXPECT_NEAR(back.x, c.window.x, 1e-3);
    EXPECT_NEAR(back.y, c.window.y, 1e-3);
  }
}

}  // namespace
