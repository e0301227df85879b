// The cutscene player: each script kind read and applied, the requests'
// lifecycle, the ship tracks' hand-back to play, and what a skip applies.
#include "world/cutscenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "net/state.h"
#include "tests/world/cutscene_fixture.h"
#include "world/cutscene_scripts.h"
#include "world/ship_control.h"

namespace {

using Cutscenes = CutsceneTest;

int countList(const GameObj* head) {
  int n = 0;
  for (; head; head = head->next) ++n;
  return n;
}
int explosionCount() {
  return countList(explosionParticles) + countList(emitterParticles) + countList(explosionFlares);
}

// --- The event script ---------------------------------------------------------

struct EventCase {
  // The whole text of level1.efc: records of a delay, an event code and that code's arguments. The
  // applied check is called after one update.
  const char* text;
  std::function<bool()> applied;
  const char* what;
};

TEST_F(Cutscenes, EveryEventCodeWithItsArguments) {
  // Every row's first record takes effect on the first update, so applied can look right after it.
  // In "0 3 2 45" the delay is 0, code 3 covers the screen, 2 is the kind and 45 the time. Where
  // requestedSounds() == 1 stands beside a sound check, it proves that no other slot was set.
  const EventCase cases[] = {
      {"0 1 5", [] { return sound(SND_BOSS_FIRE_SHOTS) == 1 && requestedSounds() == 1; }, "sound 5"},
      {"0 1 11", [] { return sound(SND_SFX3_BLAST_OFF) == 1 && requestedSounds() == 1; }, "sound 11"},
      {"0 1 12", [] { return sound(SND_ENEMY_SHIP_EXPLODES) == 1 && requestedSounds() == 1; }, "12 skips an id"},
      {"0 1 25", [] { return sound(SND_IMPACT_PLAYER_SHIP_1) == 1 && requestedSounds() == 1; }, "sound 25"},
      {"0 1 26", [] { return requestedSounds() == 0; }, "no sound 26"},
      {"0 1 0", [] { return requestedSounds() == 0; }, "no sound 0"},
      {"0 2", [] { return shakeTimer == 1.0f; }, "shake"},
      {"0 3 2 45",
       [] { return transitionOut == 1 && transitionOutKind == 2 && transitionOutTime == 45.0f; }, "cover"},
      {"0 4 2 12",
       [] { return transitionIn == 1 && transitionInKind == 2 && transitionInTime == 12.0f; }, "uncover"},
      {"0 5 3 0", [] { return scrollSpeed == 3.0f && environmentRecord.scrollTarget == 3.0f; }, "ramp at once"},
      {"0 5 -2 0", [] { return scrollSpeed == 0.0f; }, "a negative target is 0"},
      {"0 6 1", [] { return scrollingScenery == 1; }, "scenery"},
      {"0 7 1", [] { return showPlayerMarkers == 1; }, "markers"},
      {"0 8 2 1 2 -3", [] { return explosionCount() > 0 && sound(SND_ENEMY_SHIP_EXPLODES) == 1; }, "explosion"},
      {"0 9 1", [] { return sound(SND_MUSIC_MENU_THEME) == 1; }, "music 1"},
      {"0 9 3", [] { return sound(SND_MUSIC_AREA2) == 1 && requestedSounds() == 1; }, "music 3"},
      {"0 9 5", [] { return sound(SND_MUSIC_GAME_OVER_THEME) == 1; }, "music 5"},
      {"0 9 6", [] { return sound(SND_MUSIC_INTER) == 1; }, "music 6"},
      {"0 9 7", [] { return sound(SND_MUSIC_FINAL_AREA) == 1; }, "music 7"},
      {"0 9 8", [] { return requestedSounds() == 0; }, "no music 8"},
      // An unknown code takes no arguments: the next number begins a record.
      {"0 11 0 6 1", [] { return scrollingScenery == 1; }, "code 11 is two numbers"},
      // A record cut short is dropped whole.
      {"0 8 2 1 2", [] { return explosionCount() == 0 && requestedSounds() == 0; }, "explosion cut short"},
      // Text where a number belongs ends the script; what came before stays.
      {"0 6 1 0 7 x", [] { return scrollingScenery == 1 && showPlayerMarkers == 0; }, "text ends it"},
  };
  for (const EventCase& c : cases) {
    // The framework has already called SetUp; calling it again wipes the folder and the state, so
    // no case sees what another left.
    SetUp();
    write("level1.efc", c.text);
    startLevelCutscene();
    ASSERT_EQ(levelCutsceneRequest, CR_RUNNING) << c.what;
    step();
    EXPECT_TRUE(c.applied()) << c.what << ": \"" << c.text << "\"";
    step();
    EXPECT_EQ(levelCutsceneRequest, CR_NONE) << c.what << ": the script ended and the cutscene with it";
    TearDown();
  }
  // Gives the framework's own TearDown a world and folder to take down, since the last case
  // removed them.
  SetUp();
}

TEST_F(Cutscenes, DelaysSpaceTheRecordsAndARampRunsOverItsDuration) {
  // A record applies first, and its delay is the wait before the next. Scenery turns on at step 1
  // and its delay of 10 holds the ramp back to step 11; the ramp's own delay of 0 lets the markers
  // follow at once.
  write("level1.efc", "10 6 1  0 5 2 10  0 7 1");
  startLevelCutscene();
  step(10);
  EXPECT_EQ(scrollingScenery, 1);
  EXPECT_EQ(scrollSpeed, 1.0f) << "the ramp's record waits for the first record's delay";
  step();  // the ramp starts and takes its first step
  EXPECT_EQ(showPlayerMarkers, 1) << "a record of delay 0 is followed in the same update";
  // From 1 to 2 over 10 units is 0.1 a unit. Ten such additions can miss 2 by a rounding error,
  // hence the tolerance below and the exact check one step later.
  EXPECT_NEAR(scrollSpeed, 1.1f, 1e-5f);
  step(9);
  EXPECT_NEAR(scrollSpeed, 2.0f, 1e-4f);
  step();
  EXPECT_EQ(scrollSpeed, 2.0f) << "once the ramp is over the speed is its target exactly";
}

TEST_F(Cutscenes, ASkipReadsToTheEndAppliesTheStateAndStopsAtEachMusicEvent) {
  // In play, seven delays of 100 come before the first music event; the skip reads past them all
  // in one update.
  write("level1.efc",
        "100 1 3  100 2  100 3 1 25  100 4 2 15  100 5 2.5 300  100 6 1  100 8 1 0 0 0  "
        "100 9 3  100 7 1  100 9 4  100 1 4");
  startLevelCutscene();
  requestCutsceneSkip();
  step();
  EXPECT_EQ(requestedSounds(), 1) << "no effect, shake or explosion: only the first music track";
  EXPECT_EQ(sound(SND_MUSIC_AREA2), 1);
  EXPECT_EQ(shakeTimer, 0.0f);
  EXPECT_EQ(explosionCount(), 0);
  EXPECT_EQ(transitionOut, 0) << "a skipped cover is not started...";
  EXPECT_EQ(transitionOutKind, 1) << "...but its kind and time are kept";
  EXPECT_EQ(transitionOutTime, 25.0f);
  EXPECT_EQ(transitionIn, 0);
  EXPECT_EQ(transitionInKind, 2);
  EXPECT_EQ(scrollSpeed, 2.5f) << "the ramp completes at once";
  EXPECT_EQ(scrollingScenery, 1);
  EXPECT_EQ(showPlayerMarkers, 0) << "the reading stopped at the music event";
  EXPECT_EQ(levelCutsceneRequest, CR_RUNNING);
  clearSounds();
  step();
  EXPECT_EQ(showPlayerMarkers, 1);
  EXPECT_EQ(sound(SND_MUSIC_AREA3), 1);
  EXPECT_EQ(requestedSounds(), 1);
  clearSounds();
  step(2);
  EXPECT_EQ(requestedSounds(), 0);
  EXPECT_EQ(levelCutsceneRequest, CR_NONE) << "the rest was read: the cutscene is over";
}

// --- The dialogue script and its box ---------------------------------------------

TEST_F(Cutscenes, DialogueRecordsOfEachShape) {
  struct Case {
    const char* text;
    const char* lines[kDialogueLines];
    bool read;
  };
  // The two leading numbers are delay and duration, then come five word counts and the words.
  // Counts 2 1 0 0 0 deal "Hello pilot Go" out as "Hello pilot " and "Go ", each word bringing its
  // own trailing space. A duration of 0 or less ends the record after two numbers.
  const Case cases[] = {
      {"5 100 2 1 0 0 0 Hello pilot Go", {"Hello pilot ", "Go ", "", "", ""}, true},
      {"5 100 0 0 0 0 3 a b c", {"", "", "", "", "a b c "}, true},
      {"5 100 -2 1 0 0 0 Word", {"", "Word ", "", "", ""}, true},  // a negative count has no words
      {"5 0", {"", "", "", "", ""}, true},                          // a pause: no counts, no words
      {"5 -3", {"", "", "", "", ""}, true},
      {"5 100 1 0 0 0 3 Hi there", {}, false},  // more words counted than present: cut short
      {"5 100 1 0", {}, false},
      {"5 100 1 0 0 0 x Hi", {}, false},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    ScriptReader reader(in);
    DialogueRecord record;
    ScriptNotes notes;
    ASSERT_EQ(readDialogueRecord(reader, record, &notes, "t.dlg"), c.read) << c.text;
    EXPECT_EQ(notes.empty(), c.read) << c.text << ": a dropped record is noted";
    // The lines of a rejected case are null pointers, which must not reach the comparison with a
    // string.
    if (!c.read) continue;
    EXPECT_EQ(record.delay, 5.0f);
    for (int k = 0; k < kDialogueLines; ++k) EXPECT_EQ(record.lines[k], c.lines[k]) << c.text << ", line " << k;
  }
}

TEST_F(Cutscenes, ALineOfDuration5OpensOver20AndThenCloses) {
  // Duration 5 is shorter than the opening, which still runs its 20 units. At update 22 the time
  // left is 5 - 22, below the 10 that start the close, so the next update closes it.
  write("level1.dlg", "100 5 1 0 0 0 0 Short");
  startLevelCutscene();
  step();
  EXPECT_EQ(dialogueBox.state, DB_OPENING);
  EXPECT_EQ(dialogueBox.lines[0], "Short ");
  step(21);
  EXPECT_EQ(dialogueBox.state, DB_OPEN) << "open once the 20 units are over";
  EXPECT_EQ(dialogueTextAlpha, 255);
  step();
  EXPECT_EQ(dialogueBox.state, DB_CLOSING) << "less than 10 left: it closes as soon as it is open";
}

TEST_F(Cutscenes, ADialogueBoxStaysItsDurationAndAPauseClosesIt) {
  // By its duration the line would start to close near unit 90. The pause is taken on update 61,
  // after the first record's delay of 60, so a box closing there was closed by the pause.
  write("level1.dlg", "60 100 1 0 0 0 0 First  40 0  100 0");
  startLevelCutscene();
  step(59);
  EXPECT_EQ(dialogueBox.state, DB_OPEN) << "dur 100 keeps it open past the record's delay";
  step(2);
  EXPECT_EQ(dialogueBox.state, DB_CLOSING) << "the pause of dur 0 closes an open box";
}

TEST_F(Cutscenes, TheEndOfTheDialogueFileClosesTheBox) {
  write("level1.dlg", "30 100 1 0 0 0 0 Cut");
  startLevelCutscene();
  step(25);
  EXPECT_EQ(dialogueBox.state, DB_OPEN);
  step(6);
  EXPECT_EQ(dialogueBox.state, DB_CLOSING);
  EXPECT_EQ(levelCutsceneRequest, CR_NONE);
}

TEST_F(Cutscenes, AFirstRecordCutShortShowsNoBoxAndIsSaid) {
  forgetSaidScriptNotes();
  write("level1.dlg", "10 100 2 0 0 0 0 Only");
  write("level1.efc", "5 1 3\n5 x");
  testing::internal::CaptureStderr();
  startLevelCutscene();
  step(12);
  // The whole output is compared, so a note repeated on a later update would fail here as well as
  // a missing one.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "nyxarion2: Levels/Cutscenes/level1.dlg:1: the last record is cut short by the end of the file; it is "
            "dropped\n"
            "nyxarion2: Levels/Cutscenes/level1.efc:2: \"x\" is not the number the record needs; the rest of the file "
            "is not read\n");
  EXPECT_EQ(dialogueBox.state, DB_HIDDEN);
  EXPECT_EQ(levelCutsceneRequest, CR_NONE);
  forgetSaidScriptNotes();
}

TEST_F(Cutscenes, TheBoxAnimation) {
  struct Frame {
    int at;
    int32_t state;
    int32_t alpha;
    float panel;
  };
  DialogueRecord line;
  line.lines[0] = "x ";
  showDialogueLine(line);
  // Opening: the text fades in over 20 units while the panel's opacity falls to 0.3.
  const Frame opening[] = {{1, DB_OPENING, 12, 1.0f}, {11, DB_OPENING, 140, 0.65f}, {22, DB_OPEN, 255, 0.3f}};
  // The text counts the update just made: 255 * 1 / 20 gives 12 and 255 * 11 / 20 gives 140. The
  // panel trails it by one unit: at update 11 it is 1 - 0.7 * 10 / 20 = 0.65.
  int t = 0;
  for (const Frame& f : opening) {
    while (t < f.at) updateDialogueBox(1.0f), ++t;
    EXPECT_EQ(dialogueBox.state, f.state) << "at " << f.at;
    EXPECT_EQ(dialogueTextAlpha, f.alpha) << "at " << f.at;
    EXPECT_NEAR(dialogueBox.panelFade, f.panel, 1e-5f) << "at " << f.at;
  }
  closeDialogueBox();
  // Half of the close leaves half of the text's 255, cut to 127, and half of the panel's 0.3,
  // which is 0.15.
  updateDialogueBox(5.0f);  // boxTime 25: half way through the close
  EXPECT_EQ(dialogueTextAlpha, 127);
  EXPECT_NEAR(dialogueBox.panelFade, 0.15f, 1e-5f);
}

// --- Tracks, requests and ships -----------------------------------------------------

TEST_F(Cutscenes, CameraAndLightTracksMoveFromWhereTheyAre) {
  // Values away from zero show that a track starts from the current pose: x goes from 2 to 12 in
  // 10 units, so it is 7 at unit 5, and the light goes from 10 to 30 in 20, so it is 15.
  cameraPose.x = 2.0f;
  lightPos[1] = 10.0f;
  write("level1.cam", "10 12 4 -6 0 0 0");
  write("level1.car", "10 0 20 0 0 0 0");
  write("level1.lit", "20 0 30 -10 0 0 0");
  startLevelCutscene();
  step(5);
  EXPECT_NEAR(cameraPose.x, 7.0f, 1e-4f) << "a level cutscene starts from the current camera";
  EXPECT_NEAR(cameraPose.rotY, 10.0f, 1e-4f);
  EXPECT_NEAR(lightPos[1], 15.0f, 1e-4f);
  step(5);
  EXPECT_NEAR(cameraPose.x, 12.0f, 1e-4f);
  EXPECT_NEAR(cameraPose.y, 4.0f, 1e-4f);
  EXPECT_NEAR(cameraPose.z, -6.0f, 1e-4f);
  EXPECT_NEAR(cameraPose.rotY, 20.0f, 1e-4f);
  EXPECT_EQ(levelCutsceneRequest, CR_RUNNING) << "the light still moves";
  step(11);
  EXPECT_NEAR(lightPos[1], 30.0f, 1e-4f);
  EXPECT_EQ(levelCutsceneRequest, CR_NONE);
}

TEST_F(Cutscenes, AnOddIntroStartsFromTheRestingCameraAndReportsItsEnd) {
  cameraPose.y = 9.0f;
  lightPos[0] = 30.0f;
  write("intro1.cam", "10 0 5 0 0 0 0");
  introCutsceneRequest = 1;
  processCutsceneRequests();
  EXPECT_EQ(introCutsceneRequest, CR_RUNNING);
  EXPECT_EQ(cameraPose.y, 0.0f) << "odd levels start from the camera at rest";
  EXPECT_EQ(lightPos[0], 0.0f);
  step(5);
  EXPECT_NEAR(cameraPose.y, 2.5f, 1e-4f);
  step(6);
  // An intro leaves CR_STOP as its report, where a level cutscene that ends goes to CR_NONE; the
  // level request below clears it.
  EXPECT_EQ(introCutsceneRequest, CR_STOP);
  EXPECT_EQ(stageIntroTimer, 1.0f) << "the stage intro goes on";
  levelCutsceneRequest = 1;  // play begins: the intro's report is cleared
  processCutsceneRequests();
  EXPECT_EQ(introCutsceneRequest, CR_NONE);
}

TEST_F(Cutscenes, AnEvenIntroKeepsTheCameraAndAMissingCutsceneClears) {
  level = 2;
  cameraPose.y = 9.0f;
  write("intro2.efc", "5 0");
  introCutsceneRequest = 2;
  processCutsceneRequests();
  EXPECT_EQ(cameraPose.y, 9.0f);
  EXPECT_EQ(introCutsceneRequest, CR_RUNNING);
  introCutsceneRequest = 3;  // no file at all
  processCutsceneRequests();
  EXPECT_EQ(introCutsceneRequest, CR_NONE);
  levelCutsceneRequest = 3;
  processCutsceneRequests();
  EXPECT_EQ(levelCutsceneRequest, CR_NONE);
}

TEST_F(Cutscenes, StopsCloseTheScriptsAndTheBoxAndAResetRestsTheCamera) {
  for (const int32_t stop : {CR_STOP, CR_STOP_RESET}) {
    write("level1.cam", "100 0 8 0 0 0 0");
    write("level1.dlg", "100 100 1 0 0 0 0 Talk");
    startLevelCutscene();
    step(30);
    ASSERT_EQ(dialogueBox.state, DB_OPEN);
    // 30 of 100 units towards 8 is 2.4, which a plain stop keeps. No step follows the request, so
    // the box must start to close within processCutsceneRequests itself.
    levelCutsceneRequest = stop;
    processCutsceneRequests();
    EXPECT_EQ(levelCutsceneRequest, CR_NONE);
    EXPECT_FALSE(isCutsceneScriptActive());
    EXPECT_EQ(dialogueBox.state, DB_CLOSING);
    EXPECT_NEAR(cameraPose.y, stop == CR_STOP_RESET ? 0.0f : 2.4f, 1e-4f) << stop;
    hideDialogueBox();
    cameraPose = Pose();
  }
}

TEST_F(Cutscenes, ShipTracksHandTheShipBackToPlay) {
  struct Case {
    const char* move;
    const char* turn;
    float x, y, rotX;
  };
  cameraPose.rotX = 5.0f;
  // Angles are brought into range by whole turns and then lose the camera's 5: 400 becomes 40 and
  // then 35, -300 becomes 60 and then 55, while 200 is in range and gives 195. A parked ship goes
  // to -8, 0, and z, rotY and rotZ end at 0 in each case.
  const Case cases[] = {
      {"10 6 1 3 0 0 0", "10 400 30 20 0 0 0", -8.0f, 0.0f, 35.0f},  // off the area: parked; 400 is 40
      {"10 3 1 3 0 0 0", "10 -300 0 0 0 0 0", 3.0f, 1.0f, 55.0f},    // inside: kept; -300 is 60
      {"10 0 -6 0 0 0 0", "10 200 0 0 0 0 0", -8.0f, 0.0f, 195.0f},  // below the area
  };
  for (const Case& c : cases) {
    write("intro1.p1m", c.move);
    write("intro1.p1r", c.turn);
    // The path has no extension: index 0 takes .p1m for the move and .p1r for the turn.
    ASSERT_TRUE(startPlayerTracks("Levels/Cutscenes/intro1", 0));
    EXPECT_TRUE(isPlayerTrackActive(0));
    step(12);
    EXPECT_FALSE(isPlayerTrackActive(0)) << c.move;
    EXPECT_FLOAT_EQ(ships[0].x, c.x) << c.move;
    EXPECT_FLOAT_EQ(ships[0].y, c.y) << c.move;
    EXPECT_EQ(ships[0].z, 0.0f) << c.move;
    EXPECT_NEAR(ships[0].rotX, c.rotX, 1e-3f) << c.turn << ": into -270..270, less the camera's";
    EXPECT_EQ(ships[0].rotY, 0.0f);
    EXPECT_EQ(ships[0].rotZ, 0.0f);
  }
}

TEST_F(Cutscenes, TheSecondShipWaitsBesideTheFirstWithoutATrack) {
  playerCount = 2;
  // SetUp ran with one player and left this ship PS_OUT, so its state is set by hand.
  ships[1].state = PS_FLY_IN;
  write("intro1.p1m", "20 -8 0 0 0 0 0");
  introCutsceneRequest = 1;
  processCutsceneRequests();
  EXPECT_EQ(introCutsceneRequest, CR_RUNNING);
  EXPECT_EQ(ships[1].x, -8.0f);
  EXPECT_EQ(ships[1].y, 2.0f);
  EXPECT_FALSE(isPlayerTrackActive(1));
}

TEST_F(Cutscenes, AFlyInKeepsTheBossSkipAndIsNotSkippedByIt) {
  // The first record waits 1000 units, so music 4 within one update can come from the skip alone.
  write("level2.efc", "1000 0  0 9 4");
  write("FlyIn.p1m", "20 -8 0 0 0 0 0");
  level = 2;
  startLevelCutscene(2);
  ships[0].x = -16.0f;
  // One frame of play: the boss is requested, then a ship respawns.
  requestCutsceneSkip();
  ASSERT_TRUE(startPlayerTracks("Levels/Cutscenes/FlyIn", 0));
  EXPECT_EQ(cutsceneSkip, 1) << "the fly-in leaves the pending skip alone";
  step();
  EXPECT_EQ(sound(SND_MUSIC_AREA3), 1) << "the level cutscene was skipped to its end";
  // From -16 to -8 in 20 units is 0.4 a unit, hence -15.6 after one; a skipped track would already
  // be at -8.
  EXPECT_NEAR(ships[0].x, -15.6f, 1e-4f) << "while the fly-in flies at its own pace";
  step(2);
  EXPECT_EQ(levelCutsceneRequest, CR_NONE);
  EXPECT_TRUE(isPlayerTrackActive(0));
  requestCutsceneSkip();  // a skip asked for after the fly-in began reaches it
  step();
  EXPECT_EQ(ships[0].x, -8.0f);
  step();
  EXPECT_FALSE(isPlayerTrackActive(0));
}

TEST_F(Cutscenes, AnIntroStartClearsAnOldSkip) {
  cutsceneSkip = 1;
  write("intro1.cam", "10 0 5 0 0 0 0");
  introCutsceneRequest = 1;
  processCutsceneRequests();
  EXPECT_EQ(cutsceneSkip, 0);
  step();
  // One step of a track to 5 over 10 units is 0.5; had the old skip survived, the camera would be
  // at 5.
  EXPECT_NEAR(cameraPose.y, 0.5f, 1e-4f);
}

// --- The network thread's entry points -------------------------------------------------

TEST_F(Cutscenes, ThePeersEventsAreTakenUnderTheWorldLock) {
  {
    // The guard's block ends before the death checks, which need the lock to be free.
    std::lock_guard<WorldLock> hold(worldLock);
    applyPeerCutsceneSkip();
    startScreenShakeFromPeer();
  }
  EXPECT_EQ(cutsceneSkip, 1);
  EXPECT_EQ(shakeTimer, 1.0f);
  // EXPECT_DEATH runs the call in a child process, so the abort does not take this test down, and
  // matches the message on stderr.
  EXPECT_DEATH(applyPeerCutsceneSkip(), "without the world lock");
  EXPECT_DEATH(startScreenShakeFromPeer(), "without the world lock");
  EXPECT_DEATH(startPeerShipFlyIn(), "without the world lock");
}

TEST_F(Cutscenes, TheSkipGoesToThePeerOnlyWithALink) {
  netEvents.clear();
  sendCutsceneSkip();
  EXPECT_EQ(netEvents, "");
  // The link is played by netMode alone, which is switched off again before the check, so a
  // failure cannot leave it on for later tests.
  netMode = NM_CLIENT;
  sendCutsceneSkip();
  netMode = NM_OFF;
  EXPECT_EQ(netEvents, "s");
  netEvents.clear();
}

}  // namespace
