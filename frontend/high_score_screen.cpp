#include "frontend/high_score_screen.h"

#include "frontend/high_scores.h"
#include "world/game_setup.h"

uint8_t scoreInsertPending = 0;
uint8_t initialsEntryActive = 0;
int32_t initialsInsertIndex = 0;
int32_t initialsPosition = 0;
int32_t initialsLetter = 1;

namespace {

constexpr int32_t kLastOfferedLetter = kUnderscoreCode;  // lower case is not offered
constexpr int kModeCount = 5;  // Classic A, Classic B, Enhanced, Blitz, Mission

// The selector's mode order as (gameMode, modeVariant).
struct ModeStep {
  int32_t mode;
  int32_t variant;
};
constexpr ModeStep kModeOrder[kModeCount] = {
    {GM_CLASSIC, 0}, {GM_CLASSIC, 1}, {GM_ENHANCED, 0}, {GM_ENHANCED, 1}, {GM_MISSION, 0}};

int modeIndex() {
  for (int i = 0; i < kModeCount; ++i)
    if (kModeOrder[i].mode == gameMode && kModeOrder[i].variant == modeVariant) return i;
  return 0;
}

HiScoreEntry& insertedEntry() { return highScores[scoreCategory].entries[initialsInsertIndex]; }

}  // namespace

void insertRunScore(float score, int32_t shipClass, int32_t stage) {
  scoreInsertPending = 0;
  if (!isScoreCategory(scoreCategory)) {
    initialsEntryActive = 0;
    return;
  }
  HiScoreEntry* const table = highScores[scoreCategory].entries;
  for (int i = 0; i < kHiScoreRows; ++i) {
    if (!(score > static_cast<float>(table[i].score))) continue;
    for (int j = kHiScoreRows - 1; j > i; --j) table[j] = table[j - 1];
    table[i].score = static_cast<int32_t>(score);
    table[i].shipClass = shipClass;
    table[i].stage = stage;
    initialsPosition = 0;
    initialsLetter = 1;
    initialsInsertIndex = i;
    return;
  }
  initialsEntryActive = 0;
}

void stepInitialsEntry(bool up, bool down, bool fire, bool back) {
  if (up) initialsLetter = initialsLetter <= 1 ? kLastOfferedLetter : initialsLetter - 1;
  if (down) initialsLetter = initialsLetter >= kLastOfferedLetter ? 1 : initialsLetter + 1;
  if (fire) {
    if (initialsPosition < 3) {
      HiScoreEntry& entry = insertedEntry();
      entry.letters[initialsPosition] = initialsLetter;
      ++initialsPosition;
      if (initialsPosition == 3 && entry.letters[0] == 1 && entry.letters[1] == 1 && entry.letters[2] == 1)
        for (int i = 0; i < 3; ++i) entry.letters[i] = kDefaultInitials[i];
    } else {
      initialsEntryActive = 0;
    }
  }
  if (back && initialsPosition > 0) {
    --initialsPosition;
    initialsLetter = insertedEntry().letters[initialsPosition];
  }
}

void stepHighScoreMode(int direction) {
  const int i = (modeIndex() + (direction > 0 ? 1 : kModeCount - 1)) % kModeCount;
  gameMode = kModeOrder[i].mode;
  modeVariant = kModeOrder[i].variant;
}

void stepHighScoreDifficulty(int direction) {
  const bool mission = gameMode == GM_MISSION;
  if (direction > 0) {
    if (turbo) {
      difficulty = DIFF_TRAINING;
      turbo = 0;
    } else if (++difficulty == 3) {
      difficulty = mission ? DIFF_TRAINING : DIFF_PILOT;
      turbo = mission ? 0 : 1;
    }
  } else {
    if (turbo) {
      difficulty = DIFF_VETERAN;
      turbo = 0;
    } else if (--difficulty == -1) {
      difficulty = mission ? DIFF_VETERAN : DIFF_PILOT;
      turbo = mission ? 0 : 1;
    }
  }
}

int32_t shownScoreCategory(int32_t category) {
  if (category == 15 || category == 31) return category - 1;  // Mission has no Turbo
  return category;
}

bool categoryIsSinglePlayer(int32_t category) {
  return (category >= 0 && category <= 15) || (category >= 32 && category <= 35);
}

const char* categoryModeName(int32_t category) {
  if (category >= 32) return "Blitz";
  static const char* const kModes[4] = {"Classic A", "Classic B", "Enhanced", "Mission"};
  return kModes[(category % 16) / 4];
}

const char* categoryDifficultyName(int32_t category) {
  static const char* const kDifficulties[4] = {"Training", "Pilot", "Veteran", "Turbo"};
  return kDifficulties[category % 4];
}

const char* shipClassName(int32_t shipClass) {
  static const char* const kNames[7] = {"A1", "A2", "A3", "B1", "B2", "AB1", "AB2"};
  return shipClass >= 0 && shipClass < 7 ? kNames[shipClass] : "";
}

void runInitialsEntry() {}
void runHighScoresScreen() {}
