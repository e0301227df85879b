// Keyframe tracks read from files: the easings, the overrun carry, the ship
// rule of 999, skipping, and files that end early or hold no time.
#include "world/tracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/random.h"
#include "platform/frame_clock.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

// Each test gets its own folder, random seed, frame length and pair of ships. Ship 0 is active at
// (-8, 2) and ship 1 is out at (-3, -4), so a test can tell from the pose which ship a key took.
// The globals are set again before every test; only the players pointer is put back afterwards.
class Tracks : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("nx2_tracks_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    seedRandom(777);
    frameDelta = 1.0f;
    playerCount = 1;
    ships[0].x = -8.0f;
    ships[0].y = 2.0f;
    ships[0].state = PS_ACTIVE;
    ships[1].x = -3.0f;
    ships[1].y = -4.0f;
    ships[1].state = PS_OUT;
    // The old pointer must be read before the next line replaces it, because TearDown has no other
    // way to find the real players.
    savedPlayers = playerMng.players;
    playerMng.players = ships;
  }
  void TearDown() override {
    track.end();
    // The ships array is destroyed with the fixture, so playerMng must stop pointing at it here.
    playerMng.players = savedPlayers;
    std::filesystem::remove_all(dir);
  }

  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the caller opens it. Binary mode keeps "\n" and "\r\n" exactly as the test wrote
  // them.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Opens a file of the given text, the first key starting from `from`.
  void openText(const std::string& text, float from = 0.0f) {
    // ASSERT_TRUE returns from this helper only; the calling test runs on after a failed open.
    ASSERT_TRUE(track.open(write("keys.mvm", text), from, from, from));
  }
  TrackDrive drive(bool skip = false) { return track.drive(positionOf(pose), TK_POSITION, skip); }

  std::filesystem::path dir;
  MotionTrack track;
  Pose pose;
  PlayerObj ships[2];
  PlayerObj* savedPlayers = nullptr;
};

TEST_F(Tracks, EachEasingFollowsItsCurveAndEndsAtTheTarget) {
  struct Case {
    int ease;
    float atHalf;  // after 5 of 10 frame units, from 0 to 10
  };
  // The angle reached halfway through the key. The end checks hold only if kEaseEnd is close to a
  // quarter turn, which puts the halfway values near 2.93 for ease 1, 5 for ease 2 and 7.07 for
  // ease -1.
  const float p = 5.0f * kEaseEnd / 10.0f;
  const Case cases[] = {{0, 5.0f},
                        {1, 10.0f * (1.0f - std::cos(p))},
                        {2, 10.0f * (0.5f - 0.5f * std::cos(2.0f * p))},
                        {-1, 10.0f * std::sin(p)}};
  for (const Case& c : cases) {
    // Without a new pose, z would still hold the 10 written at the end of the case before, and the
    // check that ease 3 leaves it alone would fail.
    pose = Pose();
    openText("10 10 10 10 " + std::to_string(c.ease) + " 0 3\n");
    for (int i = 0; i < 5; ++i) drive();
    EXPECT_NEAR(pose.x, c.atHalf, 1e-4f) << "ease " << c.ease;
    EXPECT_NEAR(pose.y, 5.0f, 1e-4f);
    for (int i = 0; i < 5; ++i) drive();
    EXPECT_NEAR(pose.x, 10.0f, 1e-3f) << "ease " << c.ease;
    EXPECT_EQ(pose.z, 0.0f) << "an ease of 3 leaves its axis alone";
    EXPECT_EQ(track.active, 1);
    // Ten updates use up the key's 10 units but leave the track active. The eleventh looks for
    // another key, meets the end of the file and reports it.
    EXPECT_TRUE(drive().ended);
    EXPECT_EQ(pose.z, 10.0f) << "the extra key of the closing line break writes every target";
  }
}

TEST_F(Tracks, AnOverrunIsTakenFromTheNextKeyWhichStartsFromTheTarget) {
  frameDelta = 3.0f;
  openText("1 1 0 0 0 0 0  10 9 0 0 1 0 0");
  drive();
  EXPECT_EQ(pose.x, 3.0f) << "a linear axis may pass its target by part of a frame";
  EXPECT_EQ(track.timeLeft, -2.0f);
  // The second key lasts 10 units, less the 2 overrun, so 8 remain. It starts from the first key's
  // target of 1, not from the 3 that was drawn. Updates of 3, 3 and 2 units then use up exactly
  // those 8.
  drive();
  EXPECT_EQ(track.start[0], 1.0f);
  EXPECT_FLOAT_EQ(track.rate[0], kEaseEnd / 8.0f);
  EXPECT_NEAR(pose.x, 1.0f + 8.0f * (1.0f - std::cos(3.0f * kEaseEnd / 8.0f)), 1e-4f);
  drive();
  frameDelta = 2.0f;
  drive();
  EXPECT_EQ(track.timeLeft, 0.0f);
  EXPECT_NEAR(pose.x, 9.0f, 1e-4f) << "8 frame units reach the end of the curve";
}

TEST_F(Tracks, NineNineNineTakesAShipInTheRunAndZeroForZ) {
  struct Case {
    int players;
    int out;  // the ship out of lives, or -1
    float x, y;
  };
  const Case cases[] = {{1, 1, -8.0f, 2.0f}, {2, 1, -8.0f, 2.0f}, {2, 0, -3.0f, -4.0f}};
  for (const Case& c : cases) {
    playerCount = c.players;
    ships[0].state = c.out == 0 ? PS_OUT : PS_ACTIVE;
    ships[1].state = c.out == 1 ? PS_OUT : PS_ACTIVE;
    for (int trial = 0; trial < 6; ++trial) {
      pose = Pose();
      // Starting at 5 on every axis shows that z really travels to 0; from 0, an axis that was
      // never moved would pass as well.
      openText("10 999 999 999 0 0 0", 5.0f);
      for (int i = 0; i < 10; ++i) drive();
      EXPECT_NEAR(pose.x, c.x, 1e-4f) << c.players << " players, ship " << c.out << " out";
      EXPECT_NEAR(pose.y, c.y, 1e-4f);
      EXPECT_NEAR(pose.z, 0.0f, 1e-4f);
    }
  }
  // In rotation keys 999 is an angle.
  ASSERT_TRUE(track.open(write("keys.rot", "0 999 999 999 0 0 0"), 0.0f, 0.0f, 0.0f));
  track.drive(rotationOf(pose), TK_ROTATION, false);
  EXPECT_EQ(pose.rotX, 999.0f);
  EXPECT_EQ(pose.rotZ, 999.0f);
}

TEST_F(Tracks, SkipPutsTheKeyAtItsEndThenConsumesTheFile) {
  openText("10 10 0 0 2 0 0  10 20 0 0 0 0 0  10 30 5 0 1 1 1\n");
  for (int i = 0; i < 3; ++i) drive();
  ASSERT_LT(pose.x, 5.0f);
  // The first skip only finishes the key in progress, at x = 10. The second runs through both
  // remaining keys in one update and stops on the last targets, 30 and 5.
  EXPECT_FALSE(drive(true).ended);
  EXPECT_EQ(pose.x, 10.0f);
  EXPECT_EQ(track.timeLeft, 0.0f);
  EXPECT_TRUE(drive(true).ended);
  EXPECT_EQ(pose.x, 30.0f);
  EXPECT_EQ(pose.y, 5.0f);
}

TEST_F(Tracks, KeysOfNoTimeSetTheirTargetsAtOnce) {
  openText("0 4 0 0 0 0 0  -5 6 0 0 1 1 1  10 16 0 0 0 0 0");
  // One update goes through all three keys. The first sets x to 4 and the second to 6, owing 5
  // units. The third then has 5 of its 10 units left to go from 6 to 16, which is 2 per unit, so
  // one unit gives 8.
  drive();
  EXPECT_EQ(track.start[0], 6.0f) << "both keys of no time were read in the first update";
  EXPECT_EQ(track.timeLeft, 4.0f) << "the negative duration is taken from the next key";
  EXPECT_EQ(pose.x, 8.0f);
}

TEST_F(Tracks, AKeyCutShortOrMetByTextIsDroppedWholeAndEndsTheTrack) {
  const char* const files[] = {
      "10 5 5 5 0 0 0",            // the whole key: the reference
      "10 5 5 5 0 0 0\r\n",        // a closing Windows line break
      "10 5 5 5 0 0 0 20 9 9",     // a key cut short by the end of the file
      "10 5 5 5 0 0 0 20 9 x 0 0 0",  // text in the middle of a key
      "10 5 5 5 0 0 0 20 9 9 9 0.5 0 0",  // an easing that is not a whole number
      "10 5 5 5 0 0 0 nan 9 9 9 0 0 0",
  };
  // Notes already given are remembered between calls, so they are cleared here to get the full
  // wording and again at the end for later tests.
  forgetSaidScriptNotes();
  testing::internal::CaptureStderr();
  for (const char* text : files) {
    pose = Pose();
    openText(text);
    int updates = 0;
    // The cap of 100 turns a track that never ends into a failed count instead of a hang.
    while (track.active == 1 && updates < 100) {
      drive();
      ++updates;
    }
    EXPECT_EQ(updates, 11) << text;
    EXPECT_EQ(pose.x, 5.0f) << text;
    EXPECT_EQ(pose.z, 5.0f) << text;
  }
  // Said as the linter words it, and no more than a few lines for the file.
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string file = "nyxarion2: " + (dir / "keys.mvm").string();
  // Four of the six texts are faulty and share one path. The first three faults are printed in
  // full, and the fourth, the nan, only brings the closing line.
  EXPECT_EQ(said, file + ":1: record 2 is cut short by the end of the file (3 of 7 numbers); it is dropped\n" +
                      file + ":1: \"x\" is not a number (y of record 2); the record is dropped and the rest of the " +
                      "file is not read\n" + file +
                      ":1: \"0.5\" is not a whole number (easeX of record 2); the record is dropped and the rest of " +
                      "the file is not read\n" + file + " has more such faults; they are not shown\n");
  forgetSaidScriptNotes();
}

TEST_F(Tracks, AMissingFileNeverMovesThePose) {
  pose.x = 3.0f;
  EXPECT_FALSE(track.open((dir / "none.mvm").string(), 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(track.active, 0);
  EXPECT_FALSE(drive().ended);
  EXPECT_EQ(pose.x, 3.0f);
}

TEST_F(Tracks, ALoopRepeatsAndALoopWithoutTimeEndsWithinOneUpdate) {
  const std::string loop = write("loop.mvm", "5 4 0 0 0 0 0  5 0 0 0 0 0 0\n");
  ASSERT_TRUE(track.open(loop, 0.0f, 0.0f, 0.0f));
  int reopened = 0;
  // A lap takes 10 updates, so the file is reopened in updates 11, 21 and 31. Update 40 ends the
  // fourth lap, back at x = 0.
  for (int i = 0; i < 40; ++i) reopened += track.drive(positionOf(pose), TK_POSITION, false, loop.c_str()).reopened;
  EXPECT_EQ(reopened, 3);
  EXPECT_EQ(track.active, 1);
  EXPECT_NEAR(pose.x, 0.0f, 1e-4f);

  // None of these files has a whole key with a positive duration. Reopening such a file uses up no
  // time, so the loop has to give up by itself or drive would never return.
  const char* const timeless[] = {"", "\n", "text", "5 4 0", "0 4 0 0 0 0 0", "-3 4 0 0 1 1 1 0 1 1 1 0 0 0\n",
                                  "0 1 2 3 0 0 0 bad"};
  for (const char* text : timeless) {
    const std::string path = write("bad.mvm", text);
    ASSERT_TRUE(track.open(path, 0.0f, 0.0f, 0.0f));
    const TrackDrive result = track.drive(positionOf(pose), TK_POSITION, false, path.c_str());
    EXPECT_TRUE(result.ended) << "\"" << text << "\"";
    EXPECT_EQ(track.active, 0);
    EXPECT_TRUE(std::isfinite(pose.x));
  }
}

}  // namespace
