#include "frontend/game_over.h"

#include "frontend/leaderboard.h"
#include "frontend/level_select.h"
#include "frontend/online_name.h"
#include "net/state.h"
#include "world/game_setup.h"
#include "world/players.h"

uint8_t scoreUploaded = 0;
uint8_t uploadPolling = 0;
float uploadPollTimer = 0.0f;
std::string uploadAnswer;
std::string uploadRank;
float gameOverPulse = 0.25f;
float gameOverWaitTimer = 0.0f;

namespace {

constexpr float kUploadPollInterval = 60.0f;

bool networkClient() { return netMode == NM_CLIENT; }
bool levelSelectRun() { return levelSelectStart == 1; }

}  // namespace

float runScore() {
  float score = playerMng.players[0].score;
  if (playerCount == 2) score += playerMng.players[1].score;
  return score;
}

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

void applyUploadAnswer(const std::string& first, bool firstLineEnded, const std::string& second) {
  if (first == "empty") return;  // the client has not answered yet
  if (first == "No") {
    scoreUploaded = 0;
    uploadPolling = 0;
    return;
  }
  uploadAnswer = first;
  if (first == "update" || first == "new") {
    if (firstLineEnded) {
      uploadRank = second;
      uploadPolling = 0;
    }
    return;
  }
  if (first == "taken" || first == "badpass") uploadPolling = 0;
}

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

bool gameOverRowShown(int32_t row) {
  if (row <= GO_UPLOAD_SCORE) return !levelSelectRun() && !networkClient();
  if (row == GO_TRY_AGAIN) return !networkClient();
  return row <= GO_QUIT;
}

int32_t gameOverCursorUp(int32_t cursor) {
  if (cursor > 1) return cursor - 1;
  if (cursor <= GO_VIEW_LEADERBOARD) return GO_QUIT;
  return levelSelectRun() ? GO_QUIT : cursor - 1;
}

int32_t gameOverCursorDown(int32_t cursor) {
  if (cursor < GO_QUIT) return cursor + 1;
  if (networkClient()) return GO_RETURN_TO_TITLE;
  return levelSelectRun() ? GO_TRY_AGAIN : GO_VIEW_LEADERBOARD;
}

void runGameOverScreen() {}
