// The world leaderboard for real: the tests' own server on 127.0.0.1, the
// system's curl through Data/curl, and the game-over and leaderboard screens
// drawn as a player sees them.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/transition_requests.h"
#include "frontend/game_over.h"
#include "frontend/high_score_screen.h"
#include "frontend/high_scores.h"
#include "frontend/leaderboard.h"
#include "frontend/leaderboard_screen.h"
#include "frontend/menu.h"
#include "frontend/online_name.h"
#include "game/dispatch.h"
#include "net/state.h"
#include "platform/input.h"
#include "platform/system/sys_process.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "tests/frontend/score_fixture.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "tests/input_reset.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/players.h"

namespace {

const char* const kTestSalt = "TestSalt1234";

class LeaderboardPicture : public ScoreFolderTest {
 protected:
  static void SetUpTestSuite() {
    sizeTestWindow();
    buildTestFonts();
  }
  static void TearDownTestSuite() { deleteFonts(); }

  void SetUp() override {
    ScoreFolderTest::SetUp();
    // The client runs as Data/curl from the game's folder.
    std::filesystem::create_directory_symlink(previous / "Data", dir / "Data");
    resetShips();
    resetInput();
    netMode = NM_OFF;
    gameMode = GM_ENHANCED;
    difficulty = DIFF_PILOT;
    stageNumber = 3;
    scoreCategory = 9;
    initialsEntryActive = scoreInsertPending = 0;
    scoreUploaded = uploadPolling = 0;
    uploadAnswer.clear();
    uploadRank.clear();
    uploadPollTimer = 0.0f;
    gameOverWaitTimer = 0.0f;
    screenDelta = 3.0f;  // the longest frame: the waits pass quickly
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  void TearDown() override {
    stopServer();
    leaderboardConfig = {};
    // Leaving the leaderboard asks for a cover that only the following frames
    // would play: it would sweep over whatever the next suite draws.
    transitionOut = transitionIn = 0;
    ScoreFolderTest::TearDown();
  }

  void startServer() {
    const std::string script = std::string(NX2_FIXTURES) + "/leaderboard_server.py";
    const char* argv[] = {"python3", script.c_str(), kTestSalt, "port.txt", nullptr};
    server = sysStartProcess("/usr/bin/python3", argv);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(waitFor([] { return std::filesystem::exists("port.txt"); }, 10000));
    std::ifstream in("port.txt");
    int port = 0;
    in >> port;
    ASSERT_GT(port, 0);
    leaderboardConfig.baseAddress = "http://127.0.0.1:" + std::to_string(port);
    leaderboardConfig.salt = kTestSalt;
  }
  void stopServer() {
    if (!server) return;
    sysKillProcess(server);
    waitFor([this] { return !sysProcessRunning(server); }, 2000);
    sysReleaseProcess(server);
    server = nullptr;
  }

  static bool waitFor(const std::function<bool()>& done, int ms) {
    for (int i = 0; i < ms / 10; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  // Frames of the current screen until `done`, at most `seconds` of real time.
  static bool framesUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  static void frame() {
    clearToBlack();
    if (gameState == GS_GAME_OVER) runGameOverScreen();
    if (gameState == GS_WORLD_LEADERBOARD) runWorldLeaderboardScreen();
  }
  static void select(int32_t row) {
    menuCursor = row;
    keyDown[VK_RETURN] = 1;
    frame();
  }
  // Pixels of a colour in a band of text around the layout height v, within [u0, u1].
  static int countIn(float u0, float u1, float v, const std::function<bool(Pixel)>& match) {
    const int x0 = static_cast<int>(toScreenX(u0)), x1 = static_cast<int>(toScreenX(u1));
    const int y0 = static_cast<int>(toScreenY(v)) - 4, h = 28;
    return countPixels(x0, y0, x1, y0 + h, match);
  }
  static bool white(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
  static bool yellow(Pixel p) { return p.r > 200 && p.g > 200 && p.b < 60; }
  static bool orange(Pixel p) { return p.r > 200 && p.g > 80 && p.g < 170 && p.b < 60; }

  SysProcess* server = nullptr;
};

}  // namespace

TEST_F(LeaderboardPicture, UploadThenDownloadShowsTheEntry) {
  startServer();
  const int32_t name[5] = {1, 40, 42, 37, 34};  // Ace_7
  std::copy(name, name + 5, onlineName);
  onlineNameLength = 5;
  playerMng.players[0].score = 1234.9f;
  gameState = GS_GAME_OVER;
  select(GO_UPLOAD_SCORE);
  ASSERT_EQ(scoreUploaded, 1);
  ASSERT_TRUE(framesUntil([] { return !uploadPolling && gameOverWaitTimer <= 0.0f; }, 20.0));
  EXPECT_EQ(uploadAnswer, "new");
  EXPECT_EQ(uploadRank, "1");
  frame();
  EXPECT_GT(countIn(-0.3f, 0.3f, 0.075f, orange), 50);  // the submitted line
  EXPECT_GT(countIn(-0.3f, 0.3f, 0.025f, orange), 50);  // and the rank line

  select(GO_VIEW_LEADERBOARD);
  ASSERT_EQ(gameState, GS_WORLD_LEADERBOARD);
  ASSERT_TRUE(framesUntil([] { return worldScoresLoaded == 1; }, 20.0));
  ASSERT_EQ(worldScoreCount, 1);
  EXPECT_EQ(worldScoreNames[0], "Ace_7");
  EXPECT_EQ(worldScoreValues[0], "1234");
  framesUntil([] { return screenPhase == SP_ACTIVE; }, 5.0);
  frame();
  EXPECT_GT(countIn(-0.15f, 0.0f, 0.7f, white), 40);  // the name on the first row
  EXPECT_GT(countIn(0.12f, 0.22f, 0.7f, white), 40);  // its score
  EXPECT_EQ(countIn(-0.15f, 0.0f, 0.65f, white), 0);  // and no second row

  // Sent again with the same score: the server keeps the better one.
  keyDown[VK_RETURN] = 1;
  ASSERT_TRUE(framesUntil([] { return gameState == GS_GAME_OVER; }, 10.0));
  select(GO_UPLOAD_SCORE);  // greyed after "new": nothing happens
  EXPECT_EQ(uploadAnswer, "new");
}

TEST_F(LeaderboardPicture, ServerGoneScreensKeepWaiting) {
  startServer();
  stopServer();
  onlineNameLength = 1;
  onlineName[0] = 1;
  gameState = GS_GAME_OVER;
  select(GO_UPLOAD_SCORE);
  EXPECT_FALSE(framesUntil([] { return !uploadPolling; }, 3.0));
  EXPECT_EQ(readWholeFile(kUploadAnswerFile), "empty");
  EXPECT_STREQ(uploadResultText(), "Getting world leaderboard info...");
  // The menu comes back once the wait bar has run, in frames: a loaded
  // machine draws few of them in the seconds above.
  ASSERT_TRUE(framesUntil([] { return gameOverWaitTimer <= 0.0f; }, 60.0));

  select(GO_VIEW_LEADERBOARD);
  ASSERT_EQ(gameState, GS_WORLD_LEADERBOARD);
  EXPECT_FALSE(framesUntil([] { return worldScoresLoaded == 1; }, 3.0));
  frame();
  EXPECT_GT(countIn(-0.2f, 0.2f, 0.5f, yellow), 40);  // "Loading Scores..."
  // The player can always leave.
  keyDown[VK_ESCAPE] = 1;
  EXPECT_TRUE(framesUntil([] { return gameState == GS_GAME_OVER; }, 10.0));
}

namespace {
bool grey(Pixel p) { return p.r > 100 && p.r < 160 && p.g > 100 && p.g < 160 && p.b > 100 && p.b < 160; }
bool dimRed(Pixel p) { return p.r > 20 && p.g < 5 && p.b < 5; }
}  // namespace

TEST_F(LeaderboardPicture, GameOverScreenRowsInitialsAndPulse) {
  gameState = GS_GAME_OVER;
  menuCursor = GO_TRY_AGAIN;
  screenDelta = 1.0f;
  gameOverPulse = 0.25f;  // the pulse at its brightest
  onlineNameLength = 0;
  frame();
  // The dark red background fills the screen behind the texts.
  EXPECT_GT(countIn(-0.45f, -0.35f, 0.9f, dimRed), 500);
  // No online name: "Upload Score" is grey, the rows around it white.
  EXPECT_GT(countIn(-0.1f, 0.15f, 0.3f, grey), 40);
  EXPECT_EQ(countIn(-0.1f, 0.15f, 0.3f, white), 0);
  EXPECT_GT(countIn(-0.1f, 0.15f, 0.25f, white), 40);
  onlineNameLength = 1;
  onlineName[0] = 1;
  frame();
  EXPECT_GT(countIn(-0.1f, 0.15f, 0.3f, white), 40);

  // A new best score: the initials entry instead of the menu, its first cell orange.
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  playerMng.players[0].score = 500.0f;
  scoreInsertPending = initialsEntryActive = 1;
  frame();  // the insertion frame draws no entry
  EXPECT_EQ(highScores[9].entries[0].score, 500);
  frame();
  EXPECT_EQ(countIn(-0.1f, 0.15f, 0.25f, white) > 0, true);  // "Enter your initials:"
  int orangeCells = 0;
  for (float v = 0.1f; v < 0.3f; v += 0.02f) orangeCells += countIn(-0.2f, 0.1f, v, orange);
  EXPECT_GT(orangeCells, 20);
  for (int i = 0; i < 3; ++i) {
    keyDown[VK_DOWN] = 1;
    frame();
    keyDown[VK_RETURN] = 1;
    frame();
  }
  keyDown[VK_RETURN] = 1;
  frame();
  EXPECT_EQ(initialsEntryActive, 0);
  EXPECT_EQ(highScores[9].entries[0].letters[0], 2);
  EXPECT_EQ(highScores[9].entries[0].letters[1], 3);
  EXPECT_EQ(highScores[9].entries[0].letters[2], 4);
}

TEST_F(LeaderboardPicture, TryAgainOpensTheFirstLevelEvenWhenTheOldOneIsStillOpen) {
  std::filesystem::create_directory("Levels");
  std::ofstream("Levels/level1.dat") << "60 1 0 0\n";
  std::ofstream("Levels/level4.dat") << "60 2 0 0\n";
  levelFile.open("Levels/level4.dat");  // a lost Mission run left its level open
  ASSERT_TRUE(levelFile.is_open());
  gameMode = GM_MISSION;
  gameState = GS_GAME_OVER;
  select(GO_TRY_AGAIN);
  EXPECT_EQ(gameState, GS_STAGE_INTRO);
  EXPECT_EQ(levelScriptActive, 1);
  int first = 0;
  levelFile >> first >> first;
  EXPECT_EQ(first, 1);  // the first level's record, not the old level's
  EXPECT_EQ(scoreInsertPending, 1);
  levelFile.close();
  levelScriptActive = 0;
  gameState = GS_TITLE;
}
