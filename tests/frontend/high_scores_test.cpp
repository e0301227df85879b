#include <sstream>
#include <vector>

#include "frontend/high_score_screen.h"
#include "frontend/high_scores.h"
#include "score_fixture.h"

namespace {

std::vector<std::string> fileLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Distinct values in every field of every table, so a shifted read shows.
void fillDistinct() {
  for (int t = 0; t < kScoreCategories; ++t)
    for (int i = 0; i < kHiScoreRows; ++i)
      highScores[t].entries[i] = {1000 * t + i, {t % 63 + 1, i + 1, 63}, i % 7, t + i};
}

}  // namespace

TEST(ScoreCategory, FollowsTheSetup) {
  struct Case {
    int32_t players, mode, variant, diff, turboFlag, category;
  };
  const Case cases[] = {
      {1, GM_CLASSIC, 0, DIFF_TRAINING, 0, 0},  {2, GM_CLASSIC, 0, DIFF_VETERAN, 0, 18},
      {1, GM_ENHANCED, 1, DIFF_PILOT, 1, 35},   {2, GM_ENHANCED, 0, DIFF_PILOT, 0, 25},
      {1, GM_CLASSIC, 1, DIFF_PILOT, 1, 7},     {1, GM_MISSION, 0, DIFF_PILOT, 1, 15},
      {2, GM_MISSION, 0, DIFF_VETERAN, 0, 30},  {2, GM_ENHANCED, 1, DIFF_TRAINING, 0, 36},
      {1, GM_ENHANCED, 0, DIFF_VETERAN, 1, 10},  // turbo counts on Pilot only
  };
  for (const Case& c : cases) {
    playerCount = c.players;
    gameMode = c.mode;
    modeVariant = c.variant;
    difficulty = c.diff;
    turbo = c.turboFlag;
    updateScoreCategory();
    EXPECT_EQ(scoreCategory, c.category) << c.players << " " << c.mode << " " << c.variant << " " << c.diff;
  }
  turbo = 0;
}

TEST(LetterCodes, AlphabetBothWays) {
  EXPECT_EQ(charToLetterCode(' ' - 32), 37);
  EXPECT_EQ(charToLetterCode('_' - 32), 37);
  EXPECT_EQ(charToLetterCode('!' - 32), 0);
  EXPECT_EQ(charToLetterCode('A' - 32), 1);
  EXPECT_EQ(charToLetterCode('Z' - 32), 26);
  EXPECT_EQ(charToLetterCode('0' - 32), 27);
  EXPECT_EQ(charToLetterCode('9' - 32), 36);
  EXPECT_EQ(charToLetterCode('a' - 32), 38);
  EXPECT_EQ(charToLetterCode('z' - 32), 63);
  for (int c = ' '; c <= 'z'; ++c) {
    const int32_t code = charToLetterCode(c - 32);
    if (code != 0 && c != ' ') {
      EXPECT_EQ(letterCodeToChar(code - 1), c);
    }
  }
  EXPECT_EQ(letterCodeDisplayChar(0), '0');
  EXPECT_EQ(letterCodeDisplayChar(64), '0');
  EXPECT_EQ(letterCodeDisplayChar(-5), '0');
  EXPECT_EQ(letterCodeDisplayChar(37), '_');
}

using HighScoreFile = ScoreFolderTest;

TEST_F(HighScoreFile, MissingFileGivesDefaultsAndSavesFourHundredTwentyNineLines) {
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_MISSING);
  for (int t = 0; t < kScoreCategories; ++t)
    for (const HiScoreEntry& e : highScores[t].entries) {
      const HiScoreEntry expected = t == kUnsavedCategory ? HiScoreEntry{} : HiScoreEntry{0, {14, 24, 29}, 2, 1};
      EXPECT_EQ(e.score, expected.score);
      EXPECT_EQ(e.letters[0], expected.letters[0]);
      EXPECT_EQ(e.letters[2], expected.letters[2]);
      EXPECT_EQ(e.shipClass, expected.shipClass);
      EXPECT_EQ(e.stage, expected.stage);
    }
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::string text = readWholeFile(kHighScoreFileName);
  const std::vector<std::string> lines = fileLines(text);
  ASSERT_EQ(lines.size(), 429u);
  EXPECT_EQ(lines[0], "14 24 29 0 2 1");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(text.find('\n') , text.find("\r\n") + 1);
  EXPECT_FALSE(std::filesystem::exists(std::string(kHighScoreFileName) + ".tmp"));
}

TEST_F(HighScoreFile, RoundTripKeepsEveryTableButFifteen) {
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  HiScoreTable saved[kScoreCategories];
  std::copy(std::begin(highScores), std::end(highScores), saved);
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  for (int t = 0; t < kScoreCategories; ++t)
    for (int i = 0; i < kHiScoreRows; ++i) {
      const HiScoreEntry& a = highScores[t].entries[i];
      const HiScoreEntry b = t == kUnsavedCategory ? HiScoreEntry{} : saved[t].entries[i];
      EXPECT_TRUE(a.score == b.score && a.letters[0] == b.letters[0] && a.letters[1] == b.letters[1] &&
                  a.letters[2] == b.letters[2] && a.shipClass == b.shipClass && a.stage == b.stage)
          << "table " << t << " row " << i;
    }
}

TEST_F(HighScoreFile, BareLineFeedsAndAnyWhitespaceReadTheSame) {
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  std::string text = readWholeFile(kHighScoreFileName), bare;
  for (char c : text)
    if (c != '\r') bare += c == ' ' ? '\t' : c;
  writeWholeFile(kHighScoreFileName, bare);
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  EXPECT_EQ(highScores[31].entries[9].score, 31009);
  EXPECT_EQ(highScores[39].entries[9].stage, 48);
}

TEST_F(HighScoreFile, TruncatedFileLeavesTheRestZeroAndIsKeptOnSave) {
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::string text = readWholeFile(kHighScoreFileName);
  // Three tables and the first two numbers of the fourth table's first line.
  const std::vector<std::string> lines = fileLines(text);
  std::string cut;
  for (int i = 0; i < 33; ++i) cut += lines[i] + "\r\n";
  cut += "4 1";
  writeWholeFile(kHighScoreFileName, cut);
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_PARTIAL);
  EXPECT_EQ(highScores[2].entries[9].score, 2009);
  EXPECT_EQ(highScores[3].entries[0].letters[0], 4);
  EXPECT_EQ(highScores[3].entries[0].letters[1], 1);
  EXPECT_EQ(highScores[3].entries[0].letters[2], 0);
  EXPECT_EQ(highScores[3].entries[0].score, 0);
  EXPECT_EQ(highScores[39].entries[0].stage, 0);
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  EXPECT_EQ(readWholeFile(std::string(kHighScoreFileName) + ".damaged"), cut);
  const std::vector<std::string> written = fileLines(readWholeFile(kHighScoreFileName));
  ASSERT_EQ(written.size(), 429u);
  EXPECT_EQ(written[33], "4 1 0 0 0 0");
  EXPECT_EQ(written[44], "0 0 0 0 0 0");
}

TEST_F(HighScoreFile, NumbersOutOfRangeOrNotNumbersStopTheRead) {
  struct Case {
    const char* line;
    int32_t letters0, score;
  };
  // The first line of table 0, then nothing: what reaches the first entry.
  const Case cases[] = {
      {"1 2 3 2147483648 2 1", 1, 0},  // too large for the field: not saturated
      {"1 2 3 -2147483649 2 1", 1, 0},
      {"1 2 3 2147483647 2 1", 1, 2147483647},
      {"1 2 3 -50 2 1", 1, -50},
      {"99999999999 2 3 5 2 1", 0, 0},
      {"1 2 3 x5 2 1", 1, 0},
      {"1 2 3 12abc 2 1", 1, 12},  // a number ends where its digits end
  };
  for (const Case& c : cases) {
    writeWholeFile(kHighScoreFileName, c.line);
    for (HiScoreTable& t : highScores) t = HiScoreTable();
    EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_PARTIAL) << c.line;
    EXPECT_EQ(highScores[0].entries[0].letters[0], c.letters0) << c.line;
    EXPECT_EQ(highScores[0].entries[0].score, c.score) << c.line;
    EXPECT_EQ(highScores[0].entries[1].letters[0], 0) << c.line;
  }
}

TEST_F(HighScoreFile, FailedSaveKeepsTheOldFileWhole) {
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::string before = readWholeFile(kHighScoreFileName);
  std::filesystem::create_directory(std::string(kHighScoreFileName) + ".tmp");
  highScores[0].entries[0].score = 7;
  EXPECT_FALSE(saveHighScoresTo(kHighScoreFileName));
  EXPECT_EQ(readWholeFile(kHighScoreFileName), before);
}

using Insertion = ScoreFolderTest;

TEST_F(Insertion, PlacesStrictlyAboveAndShiftsTheRest) {
  for (int i = 0; i < kHiScoreRows; ++i) highScores[0].entries[i] = {1000 - 100 * i, {i + 1, 1, 1}, 0, 1};
  // Equal to the tenth: not recorded.
  scoreInsertPending = initialsEntryActive = 1;
  insertRunScore(100.0f, 3, 4);
  EXPECT_EQ(scoreInsertPending, 0);
  EXPECT_EQ(initialsEntryActive, 0);
  EXPECT_EQ(highScores[0].entries[9].score, 100);
  // Equal to the first: placed second, below the older one.
  scoreInsertPending = initialsEntryActive = 1;
  insertRunScore(1000.0f, 5, 7);
  EXPECT_EQ(initialsEntryActive, 1);
  EXPECT_EQ(initialsInsertIndex, 1);
  EXPECT_EQ(highScores[0].entries[0].score, 1000);
  const HiScoreEntry& placed = highScores[0].entries[1];
  EXPECT_EQ(placed.score, 1000);
  EXPECT_EQ(placed.shipClass, 5);
  EXPECT_EQ(placed.stage, 7);
  EXPECT_EQ(placed.letters[0], 2);  // the letters of the entry it displaced, until typed
  EXPECT_EQ(highScores[0].entries[2].score, 900);
  EXPECT_EQ(highScores[0].entries[9].score, 200);
  EXPECT_EQ(initialsPosition, 0);
  EXPECT_EQ(initialsLetter, 1);
}

TEST_F(Insertion, ScoreBeyondTheInt32RangeSaturates) {
  for (HiScoreEntry& e : highScores[0].entries) e = {0, {14, 24, 29}, 2, 1};
  scoreInsertPending = initialsEntryActive = 1;
  insertRunScore(3e9f, 0, 1);  // possible only with edited data
  EXPECT_EQ(initialsInsertIndex, 0);
  EXPECT_EQ(highScores[0].entries[0].score, 2147483647);
  EXPECT_EQ(highScores[0].entries[1].score, 0);
}

TEST_F(Insertion, CategoryOutsideTheTablesRecordsNothing) {
  for (const int32_t category : {-1, 40, 1000}) {
    scoreCategory = category;
    scoreInsertPending = initialsEntryActive = 1;
    insertRunScore(5000.0f, 0, 1);
    EXPECT_EQ(scoreInsertPending, 0);
    EXPECT_EQ(initialsEntryActive, 0);
  }
}

TEST_F(Insertion, InitialsEntryLettersBackAndDefaults) {
  auto enter = [](std::vector<int> downs) {
    scoreInsertPending = initialsEntryActive = 1;
    insertRunScore(10.0f, 0, 1);
    for (int d : downs) {
      for (int i = 0; i < d; ++i) stepInitialsEntry(false, true, false, false);
      stepInitialsEntry(false, false, true, false);
    }
    return highScores[0].entries[initialsInsertIndex];
  };
  HiScoreEntry e = enter({0, 0, 0});  // A A A
  EXPECT_EQ(e.letters[0], 14);
  EXPECT_EQ(e.letters[1], 24);
  EXPECT_EQ(e.letters[2], 29);
  EXPECT_EQ(initialsEntryActive, 1);
  stepInitialsEntry(false, false, true, false);  // the last Fire ends it
  EXPECT_EQ(initialsEntryActive, 0);
  e = enter({0, 0, 1});  // A A B
  EXPECT_EQ(e.letters[2], 2);

  // Up from A offers the underscore, down from it A again.
  scoreInsertPending = initialsEntryActive = 1;
  insertRunScore(20.0f, 0, 1);
  stepInitialsEntry(false, false, false, true);  // back at the first position: nothing
  EXPECT_EQ(initialsPosition, 0);
  stepInitialsEntry(true, false, false, false);
  EXPECT_EQ(initialsLetter, 37);
  stepInitialsEntry(false, true, false, false);
  EXPECT_EQ(initialsLetter, 1);
  stepInitialsEntry(false, true, true, false);   // B accepted
  stepInitialsEntry(false, true, true, false);   // C accepted
  EXPECT_EQ(initialsPosition, 2);
  stepInitialsEntry(false, false, false, true);  // back brings C back for editing
  EXPECT_EQ(initialsPosition, 1);
  EXPECT_EQ(initialsLetter, 3);
}

TEST(HighScoreSelector, ModeAndDifficultySteps) {
  gameMode = GM_CLASSIC;
  modeVariant = 0;
  const int32_t forward[][2] = {{GM_CLASSIC, 1}, {GM_ENHANCED, 0}, {GM_ENHANCED, 1}, {GM_MISSION, 0}, {GM_CLASSIC, 0}};
  for (const auto& m : forward) {
    stepHighScoreMode(1);
    EXPECT_EQ(gameMode, m[0]);
    EXPECT_EQ(modeVariant, m[1]);
  }
  stepHighScoreMode(-1);
  EXPECT_EQ(gameMode, GM_MISSION);
  stepHighScoreMode(-1);
  EXPECT_EQ(gameMode, GM_ENHANCED);
  EXPECT_EQ(modeVariant, 1);

  // Outside Mission: Training, Pilot, Veteran, Turbo, Training.
  difficulty = DIFF_TRAINING;
  turbo = 0;
  const int32_t order[][2] = {{DIFF_PILOT, 0}, {DIFF_VETERAN, 0}, {DIFF_PILOT, 1}, {DIFF_TRAINING, 0}};
  for (const auto& d : order) {
    stepHighScoreDifficulty(1);
    EXPECT_EQ(difficulty, d[0]);
    EXPECT_EQ(turbo, d[1]);
  }
  stepHighScoreDifficulty(-1);
  EXPECT_EQ(difficulty, DIFF_PILOT);
  EXPECT_EQ(turbo, 1);
  stepHighScoreDifficulty(-1);
  EXPECT_EQ(difficulty, DIFF_VETERAN);
  EXPECT_EQ(turbo, 0);
  // Mission never offers Turbo.
  gameMode = GM_MISSION;
  modeVariant = 0;
  stepHighScoreDifficulty(1);
  EXPECT_EQ(difficulty, DIFF_TRAINING);
  EXPECT_EQ(turbo, 0);
  stepHighScoreDifficulty(-1);
  EXPECT_EQ(difficulty, DIFF_VETERAN);
  EXPECT_EQ(turbo, 0);
  EXPECT_EQ(shownScoreCategory(15), 14);
  EXPECT_EQ(shownScoreCategory(31), 30);
  EXPECT_EQ(shownScoreCategory(35), 35);
}

TEST(HighScoreSelector, CategoryTexts) {
  EXPECT_STREQ(categoryModeName(0), "Classic A");
  EXPECT_STREQ(categoryModeName(21), "Classic B");
  EXPECT_STREQ(categoryModeName(26), "Enhanced");
  EXPECT_STREQ(categoryModeName(14), "Mission");
  EXPECT_STREQ(categoryModeName(38), "Blitz");
  EXPECT_STREQ(categoryDifficultyName(35), "Turbo");
  EXPECT_TRUE(categoryIsSinglePlayer(35));
  EXPECT_FALSE(categoryIsSinglePlayer(16));
  EXPECT_FALSE(categoryIsSinglePlayer(36));
  EXPECT_STREQ(shipClassName(5), "AB1");
  EXPECT_STREQ(shipClassName(9), "");
}
