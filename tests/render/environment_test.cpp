/*
 * Lays out the tiled backdrop and its water strip and scrolls them by hand-picked time steps,
 * comparing the numbers left in the record with worked values. layOutBackdrop fills a record from
 * the current view distance and game state, and scrollEnvironment then moves the shared global
 * record on by one step. The state, scroll speed and camera are globals too, so a test sets them
 * first and calls afterwards. What the scroll adds up lasts until the next layout, which starts it
 * afresh.
 */
#include "render/environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/dispatch.h"
#include "platform/window.h"
#include "render/layout.h"

namespace {

class Backdrop : public ::testing::Test {
 protected:
  // The globals are set before layOutBackdrop, because the layout takes its tile counts and
  // builtForState from them. Resetting the camera here also undoes the height one of the tests
  // gives it.
  void SetUp() override {
    gameState = GS_TITLE;
    viewDistance = 4;
    scrollSpeed = 1.0f;
    cameraPose = Pose();
    initEnvironment();
    layOutBackdrop(environmentRecord);
  }
  void TearDown() override {
    gameState = GS_TITLE;
    viewDistance = 4;
    scrollSpeed = 1.0f;
  }
  // An alias of the global, not a copy: scrollEnvironment takes no record, so its effect shows
  // only through this one.
  EnvironmentRecord& record = environmentRecord;
};

TEST_F(Backdrop, TileCountsAndStartFollowTheViewDistance) {
  struct Case {
    int32_t distance, columns, rows;
    float start;
  };
  // The start is minus 100 per unit of view distance. With a tile 298.32 long, distance 4 reaches
  // -400 + 4 * 298.32 = 793.28 in x, past the 698.32 needed, and three rows reach 494.96, past
  // 400.
  const Case cases[] = {{2, 3, 2, -200.0f}, {3, 4, 3, -300.0f}, {4, 4, 3, -400.0f}, {5, 5, 4, -500.0f}};
  for (const Case& c : cases) {
    viewDistance = c.distance;
    layOutBackdrop(record);
    EXPECT_EQ(record.tileColumns, c.columns) << "view distance " << c.distance;
    EXPECT_EQ(record.tileRows, c.rows) << "view distance " << c.distance;
    EXPECT_FLOAT_EQ(tileGridStart(c.distance), c.start);
    // The tiles reach past the far plane on both axes (x one tile further, for the scroll).
    const float far = static_cast<float>(c.distance) * 100.0f;
    EXPECT_GE(c.start + c.columns * record.tileLengthX, far + record.tileLengthX);
    EXPECT_GE(c.start + c.rows * record.tileLengthX, far);
  }
}

TEST_F(Backdrop, ALayoutResetsScaleStateAndOffset) {
  // Stale values go in first, so the zeros checked below can come only from the layout.
  record.scrollOffset = -120.0f;
  record.rebuildRequested = 1;
  gameState = GS_PLAYING;
  layOutBackdrop(record);
  EXPECT_EQ(record.scrollOffset, 0.0f);
  EXPECT_EQ(record.rebuildRequested, 0);
  EXPECT_EQ(record.builtForState, GS_PLAYING);
  EXPECT_FLOAT_EQ(record.scaleX, 1.6666f);
  EXPECT_FLOAT_EQ(record.scaleY, 1.6666f);
  EXPECT_FLOAT_EQ(record.tileLengthZ, 298.3214f);
  EXPECT_EQ(record.waterVertexCount, kWaterVertexCount);
}

// Twice the signed area of a triangle in the x-z plane.
float doubleArea(const BackdropVertex& a, const BackdropVertex& b, const BackdropVertex& c) {
  return (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
}

TEST_F(Backdrop, WaterStripCoversTheTileExactlyWithinItsVertices) {
  // One spare slot past the end shows that the walk stops where the array does.
  BackdropVertex strip[kWaterVertexCount + 1];
  strip[kWaterVertexCount].x = 12345.0f;
  const float l = 298.3214f;
  // 211 vertices give 209 runs of three; nine of them are flat turns, which leaves 200 triangles,
  // two for each of the 100 cells.
  ASSERT_EQ(buildWaterStrip(strip, l, l), 211);
  EXPECT_EQ(strip[kWaterVertexCount].x, 12345.0f);

  // The strip's triangles tile the square once: their areas add up to it and
  // each of the 100 grid cells holds two of them.
  float area = 0.0f;
  std::map<int, int> cells;
  int degenerate = 0;
  const float step = l / 10.0f;
  for (int i = 0; i + 2 < kWaterVertexCount; ++i) {
    // Neighbouring triangles of a strip wind in opposite directions, so the sign is dropped before
    // the areas are summed.
    const float twice = std::fabs(doubleArea(strip[i], strip[i + 1], strip[i + 2]));
    if (twice < 1e-3f) {
      ++degenerate;
      continue;
    }
    area += twice * 0.5f;
    // The centroid lies well inside its cell, so rounding can't push it over a border. Adding half
    // a side moves the centred tile to start at 0; a centroid 1.33 steps along x and 2.33 along z
    // counts for cell 21.
    const float cx = (strip[i].x + strip[i + 1].x + strip[i + 2].x) / 3.0f + l * 0.5f;
    const float cz = (strip[i].z + strip[i + 1].z + strip[i + 2].z) / 3.0f + l * 0.5f;
    ++cells[static_cast<int>(cz / step) * 10 + static_cast<int>(cx / step)];
  }
  EXPECT_NEAR(area, l * l, l * l * 1e-4f);
  EXPECT_EQ(degenerate, 9);  // one turn between each pair of bands
  EXPECT_EQ(cells.size(), 100u);
  for (const auto& [cell, triangles] : cells) EXPECT_EQ(triangles, 2) << "cell " << cell;

  for (int i = 0; i < kWaterVertexCount; ++i) {
    const BackdropVertex& v = strip[i];
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_GE(v.x, -l * 0.5f - 1e-3f);
    EXPECT_LE(v.x, l * 0.5f + 1e-3f);
    // Both pairs are five repeats per grid step, from the tile's corner.
    const float column = (v.x + l * 0.5f) / step, row = (v.z + l * 0.5f) / step;
    EXPECT_NEAR(v.s0, 5.0f * column, 1e-3f);
    EXPECT_NEAR(v.t0, 5.0f * row, 1e-3f);
    EXPECT_EQ(v.s1, v.s0);
    EXPECT_EQ(v.t1, v.t0);
  }
  EXPECT_EQ(strip[0].s0, 0.0f);
  EXPECT_EQ(strip[1].t0, 5.0f);
  EXPECT_EQ(strip[kWaterVertexCount - 1].t0, 50.0f);
}

TEST_F(Backdrop, ScrollRatesInMenusPlayAndPause) {
  struct Case {
    int32_t state;
    float speed, dt, expected;
  };
  // Menu states move 0.8 per unit of time whatever the speed; play states move 0.4 times the
  // speed, so 2.5 over 2 units gives -2.0.
  const Case cases[] = {
      {GS_TITLE, 1.0f, 2.0f, -1.6f},    {GS_STAGE_CLEAR, 3.0f, 2.0f, -1.6f},
      {GS_PLAYING, 1.0f, 2.0f, -0.8f},  {GS_PLAYING, 2.5f, 2.0f, -2.0f},
      {GS_STAGE_INTRO, 0.5f, 1.0f, -0.2f}, {GS_PAUSED, 1.0f, 2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    gameState = c.state;
    scrollSpeed = c.speed;
    record.scrollOffset = 0.0f;
    record.backdropType = 0;
    scrollEnvironment(c.dt);
    EXPECT_NEAR(record.scrollOffset, c.expected, 1e-5f) << "state " << c.state << " speed " << c.speed;
    EXPECT_EQ(record.backdropType, BT_PLANET);
  }
}

TEST_F(Backdrop, ScrollOffsetWrapsWithinOneTile) {
  gameState = GS_TITLE;
  float expected = 0.0f;
  for (int frame = 0; frame < 1000; ++frame) {
    scrollEnvironment(3.0f);
    expected -= 2.4f;
    // The wrap adds a tile instead of going back to zero, which keeps the overshoot: with a tile
    // 298.3214 long, -300 becomes -1.6786.
    if (expected < -record.tileLengthX) expected += record.tileLengthX;
    ASSERT_GE(record.scrollOffset, -record.tileLengthX);
    ASSERT_LE(record.scrollOffset, 0.0f);
  }
  EXPECT_NEAR(record.scrollOffset, expected, 1e-2f);
}

TEST_F(Backdrop, WaterSlidesOnlyBelowTheCeilingAndNotWhilePaused) {
  // Copies, since the scroll changes the strip in place.
  const BackdropVertex first = record.waterStrip[0];
  const BackdropVertex last = record.waterStrip[kWaterVertexCount - 1];
  gameState = GS_PLAYING;
  scrollEnvironment(2.0f);
  EXPECT_NEAR(record.waterStrip[0].s1, first.s1 + 0.022f, 1e-5f);
  EXPECT_NEAR(record.waterStrip[0].t1, first.t1 + 0.0164f, 1e-5f);
  EXPECT_NEAR(record.waterStrip[kWaterVertexCount - 1].s1, last.s1 + 0.022f, 1e-4f);
  EXPECT_EQ(record.waterStrip[0].s0, first.s0);  // the first layer stays

  const float slid = record.waterStrip[0].s1;
  gameState = GS_PAUSED;
  scrollEnvironment(2.0f);
  EXPECT_EQ(record.waterStrip[0].s1, slid);

  gameState = GS_PLAYING;
  // Still playing, so the camera's height alone stops the slide here.
  cameraPose.y = 36.0f;
  scrollEnvironment(2.0f);
  EXPECT_EQ(record.waterStrip[0].s1, slid);

  // A rebuild puts the slide back to its start.
  layOutBackdrop(record);
  EXPECT_EQ(record.waterStrip[0].s1, first.s1);
}

TEST_F(Backdrop, RebuildOnRequestOrBetweenMenuAndPlay) {
  gameState = GS_TITLE;
  layOutBackdrop(record);
  // What counts is the group of states, not the state: title, config and stage clear share one
  // layout, while intro, play, pause and attract share the other.
  EXPECT_FALSE(backdropNeedsRebuild(record, GS_CONFIG));
  EXPECT_FALSE(backdropNeedsRebuild(record, GS_STAGE_CLEAR));
  EXPECT_TRUE(backdropNeedsRebuild(record, GS_STAGE_INTRO));
  EXPECT_TRUE(backdropNeedsRebuild(record, GS_PLAYING));

  gameState = GS_PLAYING;
  layOutBackdrop(record);
  EXPECT_FALSE(backdropNeedsRebuild(record, GS_PAUSED));
  EXPECT_FALSE(backdropNeedsRebuild(record, GS_ATTRACT));
  EXPECT_TRUE(backdropNeedsRebuild(record, GS_STAGE_CLEAR));
  record.rebuildRequested = 1;
  EXPECT_TRUE(backdropNeedsRebuild(record, GS_PLAYING));
}

}  // namespace
