// The game-over screen: the run's result, the initials entry, the upload and the way on.
#pragma once
#include <cstdint>
#include <string>

// The world-leaderboard upload of this run.
extern uint8_t scoreUploaded;   // an upload was started; its result lines show
extern uint8_t uploadPolling;   // "LBupload.dat" is still being polled
extern float uploadPollTimer;   // countdown to the next poll, frame units
extern std::string uploadAnswer;  // first line of the answer once it is not "empty" or "No"
extern std::string uploadRank;    // the world rank after "update" or "new"
// No upload started, none polled, no answer: as a new run starts.
void clearScoreUpload();

extern float gameOverPulse;      // phase of the red background pulse, 0..1
extern float gameOverWaitTimer;  // "Please Wait" after an upload starts

// The menu rows, by menuCursor.
enum GameOverRow {
  GO_VIEW_LEADERBOARD = -2,
  GO_SET_ONLINE_NAME = -1,
  GO_UPLOAD_SCORE = 0,
  GO_TRY_AGAIN = 1,
  GO_RETURN_TO_TITLE = 2,
  GO_QUIT = 3,
};

void runGameOverScreen();

// Decisions of the screen, apart from its drawing.
// The rank title of a one-player Classic A or Enhanced run.
const char* rankTitle(float score, int32_t mode, int32_t difficultyLevel);
// Acts on the first lines of the upload answer as the poll does.
// `firstLineEnded`: a line end followed the first line.
void applyUploadAnswer(const std::string& first, bool firstLineEnded, const std::string& second);
// One poll step: reads "LBupload.dat" when the poll timer has run out.
void pollUploadAnswer(float delta);
// The result line shown after an upload, by the answer.
const char* uploadResultText();
// The upload row can be chosen: a name is set and no upload stands.
bool uploadRowEnabled();
// Which rows the menu shows in this run.
bool gameOverRowShown(int32_t row);
// Cursor moves of the menu.
int32_t gameOverCursorUp(int32_t cursor);
int32_t gameOverCursorDown(int32_t cursor);
// The background pulse: one period every 100 units.
void stepGameOverPulse(float delta);
// The "Please Wait" countdown; false when none runs. Its end puts the cursor on row 1.
bool stepUploadWait(float delta);
// The menu's input and the chosen row's action.
void stepGameOverMenu();
// A network client follows the server into a new run.
void followServerRestart();
