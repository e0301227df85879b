// What a network client sees of the server's objects: the replicas drawn where
// the records put them, with their sizes, skins and flashes.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "net/replicas.h"
#include "net/state.h"
#include "platform/window.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/boss.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/powerups.h"

namespace {

// Record texts written by hand go through parseServerRecords, the resulting replicas are drawn
// into a real GL scene, and the colour summed around a point of the play plane tells whether
// something appeared there. Replicas last from one receive to the next, so a later record can
// change a single field. The scene is set up once for the suite, and the replicas are cleared
// around each test.
class ReplicaDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initEnemyMeshTables();  // start-up steps before the window
    initPowerUpMeshes();
    ASSERT_TRUE(startPlayScene());
  }

  void SetUp() override {
    netMode = NM_CLIENT;
    netPhase = NP_STARTED;
    // Boss records land in the fixture's own object, which lets a test read its health directly.
    enemyMng.boss = &boss;
    clear();
  }
  void TearDown() override {
    clear();
    netMode = NM_OFF;
    netPhase = NP_LOBBY;
  }

  static void clear() {
    std::lock_guard<std::mutex> hold(netObjectMutex);
    clearRemoteObjects();
  }

  static void receive(const std::string& records) {
    // The smallest frame around the records: a phase 1 header, no events, then the ':' that starts
    // the records.
    const std::string message = "?_1!:" + records + "!!";
    parseServerRecords(message.data(), message.size());
  }

  // The colour summed over a square around a point of the play plane.
  static int brightnessAt(float x, float y, int radius = 10) {
    const WindowPoint w = playPlaneToWindow(x, y);
    return sumAround(readPicture(), w.x, w.y, radius).sum();
  }

  static int drawnBrightnessAt(float x, float y) {
    // Starting from black makes a sum of 0 mean that nothing was drawn near the point.
    clearToBlack();
    useGameDrawDefaults();
    drawRemoteObjects();
    return brightnessAt(x, y);
  }

  BossObj boss;
};

TEST_F(ReplicaDrawing, EnemiesShotsAndPowerUpsShowWhereTheRecordsPutThem) {
  receive("$1X-6Y3S1K1M0g!%2X4Y-2S1.5C1!&3X0Y4S1C0N0!=4X6Y-3M4!");
  clearToBlack();
  useGameDrawDefaults();
  drawRemoteObjects();
  EXPECT_GT(brightnessAt(-6.0f, 3.0f), 1000) << "the enemy";
  EXPECT_GT(brightnessAt(4.0f, -2.0f), 1000) << "the enemy shot";
  EXPECT_GT(brightnessAt(0.0f, 4.0f), 1000) << "the player's bolt";
  EXPECT_GT(brightnessAt(6.0f, -3.0f), 1000) << "the power-up";
  EXPECT_EQ(brightnessAt(-2.0f, -3.5f), 0) << "empty space";
}

TEST_F(ReplicaDrawing, SizeAndFlashShapeWhatIsSeen) {
  receive("$5X0Y0S1K1M0!");
  const int plain = drawnBrightnessAt(0.0f, 0.0f);
  EXPECT_GT(plain, 1000);
  // Only the size is sent; place, kind and skin stay from the first record.
  receive("$5S0!");
  EXPECT_EQ(drawnBrightnessAt(0.0f, 0.0f), 0) << "size 0 draws nothing";
  receive("$5S1g!");
  // The flash must add more than a quarter: a plain sum of 4000 would need over 5000.
  EXPECT_GT(drawnBrightnessAt(0.0f, 0.0f), plain + plain / 4) << "the hit flash";
}

TEST_F(ReplicaDrawing, TheBossShowsOnlyInAVisibleState) {
  receive("+X2Y1S1K6M8H30T40J0!");
  EXPECT_EQ(drawnBrightnessAt(2.0f, 1.0f), 0) << "state 0";
  // Changes the state alone, so the boss appears with the place and health received while hidden.
  receive("+J3!");
  EXPECT_GT(drawnBrightnessAt(2.0f, 1.0f), 1000);
  EXPECT_FLOAT_EQ(boss.health, 30.0f);
}

TEST_F(ReplicaDrawing, OutOfRangeKindsAndSkinsDrawNothingAndBindNothing) {
  // Shot kinds past the shot meshes.
  receive("&1X0Y0S7C0N0!&2X0Y0S-1C0N0!&3X0Y0S0C0N0!");
  EXPECT_EQ(drawnBrightnessAt(0.0f, 0.0f), 0);
  // A skin outside the table is read as 1: the enemy still shows.
  receive("$4X3Y3S1K99M0!");
  EXPECT_GT(drawnBrightnessAt(3.0f, 3.0f), 0);
}

TEST_F(ReplicaDrawing, ShipReplicasAreNeverDrawnAndAServerDrawsNoReplicas) {
  receive("@X0Y0!#!");
  EXPECT_EQ(drawnBrightnessAt(0.0f, 0.0f), 0);
  receive("$6X0Y0S1K1M0!");
  // The replica was stored while still a client, so only the mode can keep it from being drawn.
  netMode = NM_SERVER;
  EXPECT_EQ(drawnBrightnessAt(0.0f, 0.0f), 0);
}

}  // namespace
