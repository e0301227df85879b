/*
 * Shows a finished run's result and leads on from it, one frame per call. Each frame polls for an
 * upload answer, draws the pulsing backdrop and the scores, then runs one of three stages:
 * initials entry, the wait after an upload, or the menu. Upload state is shared between the menu,
 * which starts an upload, and the poll, which stores the answer and so changes the result text and
 * whether the upload row is open. Last of all, a network client checks whether the server has
 * begun a new run.
 */
#include "frontend/game_over.h"

#include <epoxy/gl.h>

#include <cmath>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/high_score_screen.h"
#include "frontend/leaderboard.h"
#include "frontend/level_select.h"
#include "frontend/menu.h"
#include "frontend/online_name.h"
#include "frontend/transition.h"
#include "net/state.h"
#include "platform/input.h"
#include "render/environment.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/cutscenes.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/players.h"
#include "world/stages.h"

uint8_t scoreUploaded = 0;
uint8_t uploadPolling = 0;
float uploadPollTimer = 0.0f;
std::string uploadAnswer;
std::string uploadRank;
float gameOverPulse = 0.25f;
float gameOverWaitTimer = 0.0f;

// A timer of zero does not read the file at once: the poll reads below zero, so its first call
// only subtracts the frame's time and the next one reads.
void clearScoreUpload() {
  scoreUploaded = 0;
  uploadPolling = 0;
  uploadAnswer.clear();
  uploadRank.clear();
  uploadPollTimer = 0.0f;
}

namespace {

constexpr float kUploadPollInterval = 60.0f;
constexpr float kUploadWait = 100.0f;
constexpr float kPulsePerUnit = 0.01f;
constexpr TextColour kGrey = {128, 128, 128};
constexpr float kMenuX = -0.1f;
constexpr float kMarkerX = -0.14f;
const char* const kFirstLevelFile = "Levels/level1.dat";

bool networkClient() { return netMode == NM_CLIENT; }
bool levelSelectRun() { return levelSelectStart == 1; }

}  // namespace

// The table runs from the highest threshold down because the first one passed wins. An Enhanced
// score of 3200 fails 4000 and 3500 but passes 3000, giving "Space Pilot Veteran!"; in Training
// the first five titles are skipped and it passes 1500, giving "Space Pilot 2nd Class". The
// comparison is strict, so exactly 250 in Classic is still "Newbie".
const char* rankTitle(float score, int32_t mode, int32_t difficultyLevel) {
  struct Rank {
    const char* title;
    float classic;
    bool notTraining;
  };
  static const Rank kRanks[] = {
      {"Eagle Eye!", 2000.0f, true},           {"Space Pilot Elite!", 1750.0f, true},
      {"Space Pilot Veteran!", 1500.0f, true}, {"Space Pilot Sniper!", 1250.0f, true},
      {"Space Pilot 1st Class", 1000.0f, true}, {"Space Pilot 2nd Class", 750.0f, false},
      {"Pilot in Training", 500.0f, false},    {"Trained Monkey", 250.0f, false},
  };
  // Enhanced scores run twice as high as Classic A ones.
  const float scale = mode == GM_ENHANCED ? 2.0f : 1.0f;
  for (const Rank& rank : kRanks) {
    if (rank.notTraining && difficultyLevel == DIFF_TRAINING) continue;
    if (score > rank.classic * scale) return rank.title;
  }
  return "Newbie";
}

// "No" withdraws the upload, which opens the row again. Other text is stored for the result line,
// but polling ends only for the answers handled below; anything else is read again at the next
// interval.
void applyUploadAnswer(const std::string& first, bool firstLineEnded, const std::string& second) {
  if (first == "empty") return;  // the client has not answered yet
  if (first == "No") {
    scoreUploaded = 0;
    uploadPolling = 0;
    return;
  }
  uploadAnswer = first;
  if (first == "update" || first == "new") {
    // Without a line end the rank line may still be on its way, so the answer is kept and polling
    // goes on until the first line is complete.
    if (firstLineEnded) {
      uploadRank = second;
      uploadPolling = 0;
    }
    return;
  }
  if (first == "taken" || first == "badpass") uploadPolling = 0;
}

// Adding the interval rather than assigning it carries the overshoot along: with a timer of -2 the
// next read is due after 58 units, not 60. A file that cannot be opened changes nothing and is
// tried again an interval later.
void pollUploadAnswer(float delta) {
  if (!uploadPolling) return;
  if (uploadPollTimer < 0.0f) {
    uploadPollTimer += kUploadPollInterval;
    const AnswerLines answer = readAnswerFile(kUploadAnswerFile);
    if (answer.opened) {
      const std::string first = answer.lines.empty() ? std::string() : answer.lines[0];
      const std::string second = answer.lines.size() > 1 ? answer.lines[1] : std::string();
      applyUploadAnswer(first, answer.firstLineEnded, second);
    }
  }
  uploadPollTimer -= delta;
}

// The last text covers both no answer yet and an answer not listed here.
const char* uploadResultText() {
  if (uploadAnswer == "update") return "Your leaderboard score has been updated!";
  if (uploadAnswer == "new" || uploadAnswer == "success") return "Your new score has been submitted successfully!";
  if (uploadAnswer == "taken") return "Your username has been taken already or your score is too low";
  if (uploadAnswer == "badpass") return "Error submitting score to leaderboard, try submitting again";
  return "Getting world leaderboard info...";
}

bool uploadRowEnabled() {
  // "badpass" asks the player to submit again, so the row lets him, as after "taken".
  return onlineNameLength > 0 &&
         (!scoreUploaded || uploadAnswer == "taken" || uploadAnswer == "badpass");
}

// The three leaderboard rows are hidden in a level-select run and for a network client, and the
// client also loses "Try Again". The last two rows show in every run.
bool gameOverRowShown(int32_t row) {
  if (row <= GO_UPLOAD_SCORE) return !levelSelectRun() && !networkClient();
  if (row == GO_TRY_AGAIN) return !networkClient();
  return row <= GO_QUIT;
}

// Wraps from the first shown row to the last. From row 1 a level-select run jumps to GO_QUIT,
// while a normal run goes on to row 0. A client moving up from row 2 lands on the hidden row 1,
// which the screen turns into GO_QUIT before it next draws the marker.
int32_t gameOverCursorUp(int32_t cursor) {
  if (cursor > 1) return cursor - 1;
  if (cursor <= GO_VIEW_LEADERBOARD) return GO_QUIT;
  return levelSelectRun() ? GO_QUIT : cursor - 1;
}

// From the last row each kind of run wraps to its own first shown row: 2 for a client, 1 for a
// level-select run, otherwise -2.
int32_t gameOverCursorDown(int32_t cursor) {
  if (cursor < GO_QUIT) return cursor + 1;
  if (networkClient()) return GO_RETURN_TO_TITLE;
  return levelSelectRun() ? GO_TRY_AGAIN : GO_VIEW_LEADERBOARD;
}

namespace {

// Negative rows lie higher: row -2 is at 0.4, row 0 at 0.3 and row 3 at 0.15.
float rowY(int32_t row) { return 0.3f - 0.05f * static_cast<float>(row); }

const char* rowText(int32_t row) {
  const bool link = netMode != NM_OFF;
  switch (row) {
    case GO_VIEW_LEADERBOARD: return "View Leaderboard";
    case GO_SET_ONLINE_NAME: return "Set Online Name";
    case GO_UPLOAD_SCORE: return "Upload Score";
    case GO_TRY_AGAIN: return levelSelectRun() ? "Try Another level" : "Try Again";
    case GO_RETURN_TO_TITLE: return link ? "Disconnect" : "Return to Title";
    default: return link ? "Return to lobby" : "Quit";
  }
}

// Back to the menus: the level stops and the backdrop returns to its default.
void leaveRunScenery() {
  requestSound(SND_MUSIC_MENU_THEME);
  levelScriptActive = 0;
  levelCutsceneRequest = CR_STOP_RESET;
  environment = ENV_DEFAULT;
  rebuildTerrain();
}

void tryAgain() {
  gameState = GS_STAGE_INTRO;
  resetGame();
  if (!networkClient()) {
    // The flag follows the result of opening, so a level file that fails to open leaves the script
    // inactive.
    levelScriptActive = openLevelScript(kFirstLevelFile) ? 1 : 0;
  }
  requestSound(SND_MUSIC_AREA1);
  markNetGameStart();
}

// Switches gameState at once, without a fade-out. The transition flag is raised for every row and
// taken back by the upload row, which stays on this screen. The leaderboard, name and quit screens
// get GS_GAME_OVER as their next state.
void selectGameOverRow(int32_t row) {
  transitionIn = 1;
  switch (row) {
    case GO_VIEW_LEADERBOARD:
      gameState = GS_WORLD_LEADERBOARD;
      nextGameState = GS_GAME_OVER;
      screenTimer = 0.0f;
      screenPhase = SP_FADE_IN;  // this screen has no fade of its own to leave behind
      requestWorldScores();
      break;
    case GO_SET_ONLINE_NAME:
      gameState = GS_ONLINE_NAME;
      nextGameState = GS_GAME_OVER;
      screenTimer = 0.0f;
      screenPhase = SP_FADE_IN;
      menuCursor = 1;
      break;
    case GO_UPLOAD_SCORE:
      // A greyed row can still be selected; it then only makes the blip. The test has to come
      // before scoreUploaded is set, since that flag closes the row.
      if (uploadRowEnabled()) {
        uploadScore();
        gameOverWaitTimer = kUploadWait;
        scoreUploaded = 1;
        uploadPolling = 1;
      }
      transitionIn = 0;
      break;
    case GO_TRY_AGAIN:
      if (levelSelectRun()) {
        gameState = GS_LEVEL_SELECT;
        menuCursor = 1;
        leaveRunScenery();
      } else {
        tryAgain();
      }
      break;
    case GO_RETURN_TO_TITLE:
      gameState = GS_TITLE;
      menuCursor = 1;
      leaveRunScenery();
      if (netMode != NM_OFF) stopNetworkThread();
      break;
    default:
      screenTimer = 0.0f;
      menuCursor = 1;
      if (netMode == NM_OFF) {
        gameState = GS_QUIT_CONFIRM;
        nextGameState = GS_GAME_OVER;
      } else {
        gameState = GS_NET_LOBBY;
        screenPhase = SP_FADE_IN;
        // Replaces the cursor of 1 set above, which is meant for the quit prompt.
        menuCursor = 2;
        leaveRunScenery();
        resetNetPhase();
      }
      break;
  }
  requestSound(SND_MENU_BLIP);
}

void drawBackground() {
  // The sine is shifted to 0..2 and scaled to a red of 0..0.25. A phase of 0.25 gives the
  // brightest red, 0.75 gives black.
  const float red = (std::sin(2.0f * static_cast<float>(M_PI) * gameOverPulse) + 1.0f) * 0.125f;
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -10.0f);
  // Texturing is off so that the bound texture does not tint the plain colour, and is turned on
  // again below for the texts that follow.
  glDisable(GL_TEXTURE_2D);
  glColor4f(red, 0.0f, 0.0f, 1.0f);
  glBegin(GL_TRIANGLE_STRIP);
  glVertex3f(-7.5f, 5.0f, 0.0f);
  glVertex3f(-7.5f, -5.0f, 0.0f);
  glVertex3f(7.5f, 5.0f, 0.0f);
  glVertex3f(7.5f, -5.0f, 0.0f);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glPopMatrix();
}

void printScore(float u, float v, float score) { printText(normalFont, toScreenX(u), toScreenY(v), "%4.0f", score); }

void printCentredScore(float v, float score) { printText(normalFont, kCentred, toScreenY(v), "%4.0f", score); }

void drawResults() {
  printMenuCentred(largeFont, 0.875f, "GAME OVER");
  const PlayerObj* const ships = playerMng.players;
  const bool two = playerCount == 2;
  if (!two) {
    printMenuCentred(normalFont, 0.8f, "Your score:");
    printCentredScore(0.75f, ships[0].score);
  } else if (modeVariant == 0) {
    printMenuLine(normalFont, -0.2f, 0.8f, "P1 score:");
    printScore(-0.15f, 0.75f, ships[0].score);
    printMenuLine(normalFont, 0.09f, 0.8f, "P2 score:");
    printScore(0.12f, 0.75f, ships[1].score);
    printMenuCentred(normalFont, 0.675f, "Combined score:");
    printCentredScore(0.625f, ships[0].score + ships[1].score);
  } else {
    // Classic B and Blitz share one score between both ships.
    printMenuCentred(normalFont, 0.75f, "Combined score:");
    // Only the first ship's score is printed here; adding the second would count the shared score
    // twice.
    printCentredScore(0.7f, ships[0].score);
  }
  if (gameMode != GM_MISSION) {
    // With two players the scores take more lines, so the wave moves down from 0.675 to 0.55. That
    // is the rank's place, which is free because the rank is shown for one player only.
    const float v = two ? 0.55f : 0.675f;
    printMenuCentred(normalFont, v, "Highest Wave:");
    printText(normalFont, kCentred, toScreenY(v - 0.05f), "%2i", stageNumber);
  }
  if (!two && modeVariant == 0 && (gameMode == GM_CLASSIC || gameMode == GM_ENHANCED)) {
    printMenuCentred(normalFont, 0.55f, "Your Rank:");
    printMenuCentred(normalFont, 0.5f, rankTitle(ships[0].score, gameMode, difficulty));
  }
}

void drawWaitBar() {
  // The bar grows as the timer falls: 100 left gives length 0, 40 left gives 3, and 0 left gives
  // 5, which reaches from -2.5 to 2.5 across the centre.
  const float length = (kUploadWait - gameOverWaitTimer) * 0.05f;
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(-2.5f, -2.5f, -9.0f);
  glDisable(GL_TEXTURE_2D);
  glColor4ub(0, 0, 255, 255);
  glBegin(GL_TRIANGLE_STRIP);
  glVertex3f(0.0f, 0.25f, 0.0f);
  glVertex3f(0.0f, -0.25f, 0.0f);
  glVertex3f(length, 0.25f, 0.0f);
  glVertex3f(length, -0.25f, 0.0f);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glPopMatrix();
  setTextColour(kItemColour, 255);
  printMenuLine(normalFont, -0.1f, 0.075f, "Please Wait");
}

void drawUploadResult() {
  setTextColour(kHeadingColour, 255);
  printMenuCentred(smallFont, 0.075f, uploadResultText());
  if (!uploadRank.empty() && uploadRank != "0" && uploadAnswer != "taken" && uploadAnswer != "badpass") {
    const std::string line = "Your world leaderboard rank is: #" + uploadRank;
    printMenuCentred(smallFont, 0.025f, line.c_str());
  }
  setTextColour(kItemColour, 255);
}

// Hidden rows leave gaps, as each position comes from the row number. The marker is drawn without
// checking that its row is shown, so the caller must first move the cursor off a hidden one.
void drawMenu(int32_t cursor) {
  for (int32_t row = GO_VIEW_LEADERBOARD; row <= GO_QUIT; ++row) {
    if (!gameOverRowShown(row)) continue;
    const bool grey = row == GO_UPLOAD_SCORE && !uploadRowEnabled();
    setTextColour(grey ? kGrey : kItemColour, 255);
    printMenuLine(normalFont, kMenuX, rowY(row), rowText(row));
  }
  setTextColour(kItemColour, 255);
  printMenuLine(normalFont, kMarkerX, rowY(cursor), kCursorMarker);
}

}  // namespace

void stepGameOverPulse(float delta) {
  gameOverPulse += kPulsePerUnit * delta;
  // Subtracting keeps the remainder, so the pulse does not jump: 1.005 becomes 0.005. One
  // subtraction is enough while a frame lasts less than 100 units.
  if (gameOverPulse > 1.0f) gameOverPulse -= 1.0f;
}

// The call that ends the countdown still returns true; the next returns false. The timer may stay
// slightly below zero, which counts as not running.
bool stepUploadWait(float delta) {
  if (gameOverWaitTimer <= 0.0f) return false;
  gameOverWaitTimer -= delta;
  if (gameOverWaitTimer <= 0.0f) menuCursor = GO_TRY_AGAIN;
  return true;
}

// Moves are handled before the selection, so a press of both in one frame chooses the new row.
void stepGameOverMenu() {
  if (networkClient() && menuCursor == GO_TRY_AGAIN) menuCursor = GO_QUIT;
  if (menuActionFired(MA_UP)) {
    menuCursor = gameOverCursorUp(menuCursor);
    requestSound(SND_MENU_BLIP2);
  }
  if (menuActionFired(MA_DOWN)) {
    menuCursor = gameOverCursorDown(menuCursor);
    requestSound(SND_MENU_BLIP2);
  }
  if (menuActionFired(MA_SELECT)) selectGameOverRow(menuCursor);
}

void followServerRestart() {
  if (!networkClient() || netPhase != NP_STARTED) return;
  closeInterruptedInitialsEntry();  // the server does not wait for our initials
  gameState = GS_STAGE_INTRO;
  resetGame();
  requestSound(SND_MUSIC_AREA1);
  transitionIn = 1;
}

void runGameOverScreen() {
  // Polling comes before the stages, so answers also arrive during the initials entry and the
  // wait. The wait of 100 units is longer than the poll interval of 60, which leaves time for a
  // read before the menu returns.
  pollUploadAnswer(screenDelta);
  stepGameOverPulse(screenDelta);
  drawBackground();
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -1.0f);
  setTextColour(kItemColour, 255);
  drawResults();
  // A run has just ended: this screen has no fade-in, so it reads input from
  // its next frame on, and what is held now is dropped.
  if (initialsEntryActive && scoreInsertPending) ignoreHeldInput();
  // The order sets the priority: no menu input is read until the initials are done and the wait
  // has run out.
  if (initialsEntryActive) {
    runInitialsEntry();
  } else if (gameOverWaitTimer > 0.0f) {
    drawWaitBar();
    stepUploadWait(screenDelta);
  } else {
    if (scoreUploaded) drawUploadResult();
    // Done before drawing so that a client's marker never stands on the hidden "Try Again" row.
    if (networkClient() && menuCursor == GO_TRY_AGAIN) menuCursor = GO_QUIT;
    drawMenu(menuCursor);
    stepGameOverMenu();
  }
  glPopMatrix();
  // Comes last so that a restart by the server overrides a gameState chosen from the menu in this
  // same frame.
  followServerRestart();
}
