#include "frontend/leaderboard_screen.h"

#include "frontend/leaderboard.h"

uint8_t worldScoresLoaded = 0;
int32_t worldScoresPage = 0;
int32_t worldScoreCount = 0;
std::vector<std::string> worldScoreNames;
std::vector<std::string> worldScoreValues;
float worldScoresPollTimer = 0.0f;

namespace {
constexpr float kWorldScoresPollInterval = 60.0f;
}  // namespace

void readWorldScores(const char* path) {
  const AnswerLines answer = readAnswerFile(path);
  if (!answer.opened || answer.lines.empty()) return;
  const std::string& first = answer.lines[0];
  // The placeholder and the server's "No" are one word alone; a player of
  // that name heads a list that goes on after it.
  const bool wordAlone = answer.lines.size() == 1 || (answer.lines.size() == 2 && answer.lines[1].empty());
  if ((first == "empty" || first == "No") && wordAlone) return;
  int32_t count = answer.readsAfterFirst / 2;
  const int32_t held = static_cast<int32_t>(answer.lines.size() / 2);
  if (count > held) count = held;
  worldScoreNames.assign(static_cast<size_t>(count), std::string());
  worldScoreValues.assign(static_cast<size_t>(count), std::string());
  for (int32_t i = 0; i < count; ++i) {
    worldScoreNames[i] = answer.lines[2 * i];
    worldScoreValues[i] = answer.lines[2 * i + 1];
  }
  worldScoreCount = count;
  worldScoresLoaded = 1;
}

void pollWorldScores(float delta) {
  if (worldScoresPollTimer < 0.0f) {
    worldScoresPollTimer += kWorldScoresPollInterval;
    readWorldScores(kScoresAnswerFile);
  } else {
    worldScoresPollTimer -= delta;
  }
}

bool worldScoresHasNextPage() { return kWorldScoresPerPage * worldScoresPage + kWorldScoresPerPage < worldScoreCount; }

bool worldScoresHasPreviousPage() { return worldScoresPage > 0; }

void stepWorldScoresPage(bool right, bool left) {
  if (!worldScoresLoaded) return;
  if (right && worldScoresHasNextPage()) ++worldScoresPage;
  if (left && worldScoresHasPreviousPage()) --worldScoresPage;
}

void runWorldLeaderboardScreen() {}
