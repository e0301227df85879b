/*
 * Checks the high-score tables end to end: picking a table from the game setup, the letter codes,
 * the text file and its merge on save, placing a run's score, typing initials, and the selector on
 * the score screen. The code under test works on global tables and settings, so a test first puts
 * those it depends on into a known state. File tests usually fill the tables, save, alter the
 * file's bytes, blank the tables and load again, so whatever then appears in memory came from the
 * file or from the default rows. A save also reads the file that is there, so what lies on the
 * disk beforehand matters as much as the tables do.
 */
#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

#include "frontend/high_score_screen.h"
#include "frontend/high_scores.h"
#include "platform/system/sys_file.h"
#include "score_fixture.h"

namespace {

// Splits at each CR LF and leaves out whatever follows the last one. A row cut short is therefore
// not counted, and one more than the size is the number of the line the cut falls in.
std::vector<std::string> fileLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Distinct values in every field of every table, so a shifted read shows.
void fillDistinct() {
  // Table 39 row 9, for example, gets score 39009, letters 40 10 63, ship class 2 (9 % 7) and
  // stage 48. Scores rise down each table, unlike in play, so a load that sorted the rows would
  // show too.
  for (int t = 0; t < kScoreCategories; ++t)
    for (int i = 0; i < kHiScoreRows; ++i)
      highScores[t].entries[i] = {1000 * t + i, {t % 63 + 1, i + 1, 63}, i % 7, t + i};
}

}  // namespace

// The expected numbers fit a layout of four tables per mode, for Training, Pilot, Veteran and
// Turbo in that order. Classic starts at 0 (variant 1 at 4), Enhanced at 8 and Mission at 12, with
// 16 more for two players; Enhanced variant 1 starts at 32 for one player and 36 for two.
TEST(ScoreCategory, FollowsTheSetup) {
  struct Case {
    int32_t players, mode, variant, diff, turboFlag, category;
  };
  // Two players, Enhanced, Pilot gives 16 + 8 + 1 = 25. One player, Classic variant 1, Pilot with
  // turbo gives 4 + 3 = 7.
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
  // The setup is global and outlives this test, so the flag is put back for whatever runs next in
  // the process.
  turbo = 0;
}

// The codes run 1 to 26 for A to Z, 27 to 36 for the digits, 37 for the underscore and 38 to 63
// for a to z; 0 means the character has no code. The argument is the character less 32, so a space
// is passed as 0.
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
  // The way back takes the code less one. A space is left out because it shares code 37 with the
  // underscore, and the way back can give just one of the two.
  for (int c = ' '; c <= 'z'; ++c) {
    const int32_t code = charToLetterCode(c - 32);
    if (code != 0 && c != ' ') {
      EXPECT_EQ(letterCodeToChar(code - 1), c);
    }
  }
  // Codes outside 1 to 63 are drawn as a zero digit, so a bad value still yields a character that
  // can be drawn.
  EXPECT_EQ(letterCodeDisplayChar(0), '0');
  EXPECT_EQ(letterCodeDisplayChar(64), '0');
  EXPECT_EQ(letterCodeDisplayChar(-5), '0');
  EXPECT_EQ(letterCodeDisplayChar(37), '_');
}

using HighScoreFile = ScoreFolderTest;

// The 429 lines are 39 saved tables of 11 lines each, ten rows and a blank one; the fortieth table
// is never written.
TEST_F(HighScoreFile, MissingFileGivesDefaultsAndSavesFourHundredTwentyNineLines) {
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_MISSING);
  for (int t = 0; t < kScoreCategories; ++t)
    for (const HiScoreEntry& e : highScores[t].entries) {
      // The unsaved table gets blank rows instead of the default ones, even when there is no file
      // at all.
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
  // The first line feed must directly follow the first carriage return, so the first line does not
  // end in a bare line feed.
  EXPECT_EQ(text.find('\n') , text.find("\r\n") + 1);
  // The save writes under a replacement name first; once it has succeeded nothing may be left
  // under that name.
  EXPECT_FALSE(std::filesystem::exists(sysReplacementName(kHighScoreFileName)));
}

TEST_F(HighScoreFile, RoundTripKeepsEveryTableButFifteen) {
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  // The tables are copied before being blanked, because the load writes into the same globals the
  // save read from.
  HiScoreTable saved[kScoreCategories];
  std::copy(std::begin(highScores), std::end(highScores), saved);
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  for (int t = 0; t < kScoreCategories; ++t)
    for (int i = 0; i < kHiScoreRows; ++i) {
      const HiScoreEntry& a = highScores[t].entries[i];
      // The unsaved table held distinct values before the save, so blank rows here show that the
      // load resets it and the following tables do not slide into its place.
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
  // Drops every carriage return and turns each space into a tab, so the load can depend neither on
  // CR LF nor on single spaces.
  for (char c : text)
    if (c != '\r') bare += c == ' ' ? '\t' : c;
  writeWholeFile(kHighScoreFileName, bare);
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  // Tables 31 and 39 both lie beyond the one the file leaves out, so a miscount there would put
  // other values here: 1000 * 31 + 9 and 39 + 9 are expected.
  EXPECT_EQ(highScores[31].entries[9].score, 31009);
  EXPECT_EQ(highScores[39].entries[9].stage, 48);
}

TEST_F(HighScoreFile, FileCutShortGetsDefaultRowsAndIsKeptAsideOnSave) {
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::vector<std::string> lines = fileLines(readWholeFile(kHighScoreFileName));
  // Three tables and the first two numbers of the fourth table's first line.
  std::string cut;
  // 33 lines are three tables of 11. The "4 1" added after them is how table 3's first row begins:
  // 3 % 63 + 1 and 0 + 1.
  for (int i = 0; i < 33; ++i) cut += lines[i] + "\r\n";
  cut += "4 1";
  writeWholeFile(kHighScoreFileName, cut);
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_PARTIAL);
  EXPECT_EQ(highScores[2].entries[9].score, 2009);
  // The save must move the damaged bytes aside before it replaces the file, and write the default
  // rows for what could not be read.
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  EXPECT_EQ(readWholeFile(std::string(kHighScoreFileName) + ".damaged"), cut);
  const std::vector<std::string> written = fileLines(readWholeFile(kHighScoreFileName));
  ASSERT_EQ(written.size(), 429u);
  // Index 32 is the blank line that closes table 2, and 33 is table 3's first row. Index 427 is
  // the last row of table 39, as 428 is the blank line after it.
  EXPECT_EQ(written[32], lines[32]);
  EXPECT_EQ(written[33], "14 24 29 0 2 1");  // the row cut short
  EXPECT_EQ(written[427], "14 24 29 0 2 1");
  // A file read whole and sound is not kept aside again.
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  // The file kept earlier is removed first, so one found after the next save could only come from
  // that save.
  std::filesystem::remove(std::string(kHighScoreFileName) + ".damaged");
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  EXPECT_FALSE(std::filesystem::exists(std::string(kHighScoreFileName) + ".damaged"));
}

// Two kinds of damage are told apart. Something that is not a number, or the end of the file,
// stops the reading, and every row from there on is a default one. A number out of range costs
// just its own row: the rows below move up and a default row fills the end of the table.
TEST_F(HighScoreFile, DamagedAndExtremeFiles) {
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::string whole = readWholeFile(kHighScoreFileName);
  const std::vector<std::string> lines = fileLines(whole);
  constexpr int kTable1 = 11;  // file line of table 1's first row
  // The file with fields of table 1's rows replaced: {row, field, text}.
  struct Edit {
    int row, field;
    const char* text;
  };
  // Starts from the whole file's lines each time, so cases do not build on one another. Within one
  // case each edited row is stored back before the next edit, so several edits to the same row add
  // up.
  auto edited = [&lines](std::vector<Edit> edits) {
    std::vector<std::string> out = lines;
    for (const Edit& e : edits) {
      // Splits the row on whitespace into its six fields; they are joined again with single
      // spaces, as the save writes them.
      std::istringstream in(out[kTable1 + e.row]);
      std::vector<std::string> fields((std::istream_iterator<std::string>(in)), std::istream_iterator<std::string>());
      fields[e.field] = e.text;
      std::string line;
      for (const std::string& f : fields) line += (line.empty() ? "" : " ") + f;
      out[kTable1 + e.row] = line;
    }
    std::string text;
    for (const std::string& l : out) text += l + "\r\n";
    return text;
  };
  // No row the load accepts has a negative score, so -1 cannot be mistaken for a real one in the
  // expected lists.
  constexpr int D = -1;  // a default row
  // Fields: 0 to 2 letters, 3 score, 4 ship class, 5 stage.
  struct Case {
    const char* what;
    std::string text;
    HiScoreLoad result;
    int32_t table1[kHiScoreRows];  // the score in each row of table 1, or D
    bool lastTableRead;             // table 39 as written, else all defaults
  };
  // In the first case table 0 takes 143 bytes with its blank line, so 150 bytes end inside table
  // 1's first row and that whole table is defaults. With rows 0 and 9 both beyond int32, 1001 to
  // 1008 move up and two default rows follow. The last case keeps 2147483647 in row 3, since the
  // load does not sort.
  const Case cases[] = {
      {"150 bytes kept", whole.substr(0, 150), HL_PARTIAL, {D, D, D, D, D, D, D, D, D, D}, false},
      {"cut after a row", whole.substr(0, whole.find("2 4 63")), HL_PARTIAL,
       {1000, 1001, 1002, D, D, D, D, D, D, D}, false},
      {"empty", "", HL_PARTIAL, {D, D, D, D, D, D, D, D, D, D}, false},
      {"text for a score", edited({{3, 3, "x5"}}), HL_PARTIAL, {1000, 1001, 1002, D, D, D, D, D, D, D}, false},
      {"digits run into text", edited({{3, 3, "12abc"}}), HL_PARTIAL, {1000, 1001, 1002, D, D, D, D, D, D, D},
       false},
      {"lowest score", edited({{3, 3, "-2147483648"}}), HL_UNSOUND_ROWS,
       {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, D}, true},
      {"negative score", edited({{3, 3, "-50"}}), HL_UNSOUND_ROWS,
       {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, D}, true},
      {"highest stage", edited({{3, 5, "2147483647"}}), HL_UNSOUND_ROWS,
       {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, D}, true},
      {"stage past 9999", edited({{3, 5, "10000"}}), HL_UNSOUND_ROWS,
       {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, D}, true},
      {"letter past the alphabet", edited({{3, 1, "64"}}), HL_UNSOUND_ROWS,
       {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, D}, true},
      {"negative letter", edited({{3, 2, "-1"}}), HL_UNSOUND_ROWS,
       {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, D}, true},
      {"ship class 7", edited({{3, 4, "7"}}), HL_UNSOUND_ROWS,
       {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, D}, true},
      {"a huge number: skipped, the reading goes on", edited({{3, 3, "99999999999999999999999"}}), HL_UNSOUND_ROWS,
       {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, D}, true},
      {"just beyond int32", edited({{0, 0, "2147483648"}, {9, 3, "-2147483649"}}), HL_UNSOUND_ROWS,
       {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, D, D}, true},
      {"every limit the game can write", edited({{3, 0, "0"}, {3, 1, "63"}, {3, 3, "2147483647"}, {3, 4, "6"},
                                                 {3, 5, "9999"}, {4, 5, "0"}}),
       HL_COMPLETE, {1000, 1001, 1002, 2147483647, 1004, 1005, 1006, 1007, 1008, 1009}, true},
  };
  const HiScoreEntry fallback = {0, {14, 24, 29}, 2, 1};
  auto same = [](const HiScoreEntry& a, const HiScoreEntry& b) {
    return a.score == b.score && a.letters[0] == b.letters[0] && a.letters[1] == b.letters[1] &&
           a.letters[2] == b.letters[2] && a.shipClass == b.shipClass && a.stage == b.stage;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A file kept aside by the case before would otherwise answer the check at the end of this
    // one.
    std::filesystem::remove(std::string(kHighScoreFileName) + ".damaged");
    writeWholeFile(kHighScoreFileName, c.text);
    for (HiScoreTable& t : highScores) t = HiScoreTable();
    EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), c.result);
    for (int i = 0; i < kHiScoreRows; ++i) {
      const HiScoreEntry& e = highScores[1].entries[i];
      if (c.table1[i] == D) {
        EXPECT_TRUE(same(e, fallback)) << "row " << i << " score " << e.score;
      } else {
        EXPECT_EQ(e.score, c.table1[i]) << "row " << i;
      }
    }
    // The last row of the last table shows whether the reading got through to the end: after a bad
    // row it does, after a stop it does not.
    const HiScoreEntry& last = highScores[39].entries[9];
    EXPECT_TRUE(same(last, c.lastTableRead ? HiScoreEntry{39009, {40, 10, 63}, 2, 48} : fallback)) << last.score;
    // Whatever the file held, no row is drawn with a value the game never writes.
    for (int t = 0; t < kScoreCategories; ++t) {
      for (const HiScoreEntry& e : highScores[t].entries) {
        EXPECT_TRUE(e.score >= 0 && e.stage >= 0 && e.stage <= 9999 && e.shipClass >= 0 && e.shipClass <= 6 &&
                    e.letters[0] >= 0 && e.letters[0] <= 63 && e.letters[1] >= 0 && e.letters[1] <= 63 &&
                    e.letters[2] >= 0 && e.letters[2] <= 63)
            << "table " << t;
      }
    }
    // The file is kept aside unless it was read whole and sound.
    ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
    // The kept file must hold the exact bytes that were read, not the repaired tables, so that
    // nothing in it is lost by the save.
    const std::string kept = std::string(kHighScoreFileName) + ".damaged";
    EXPECT_EQ(std::filesystem::exists(kept), c.result != HL_COMPLETE);
    if (c.result != HL_COMPLETE) {
      EXPECT_EQ(readWholeFile(kept), c.text);
    }
  }
}

TEST_F(HighScoreFile, FailedSaveKeepsTheOldFileWhole) {
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::string before = readWholeFile(kHighScoreFileName);
  // A folder under the replacement name keeps the save from creating its temporary file, so it
  // fails before it touches the real one.
  std::filesystem::create_directory(sysReplacementName(kHighScoreFileName));
  // Makes the tables differ from the file, so the comparison below is not between two equal texts.
  highScores[0].entries[0].score = 7;
  EXPECT_FALSE(saveHighScoresTo(kHighScoreFileName));
  EXPECT_EQ(readWholeFile(kHighScoreFileName), before);
}

TEST_F(HighScoreFile, ADamagedFileThatCannotBeKeptAsideStaysInPlace) {
  writeWholeFile(kHighScoreFileName, "1 2");
  ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_PARTIAL);
  // A folder with something in it stands where the damaged file would go, so it cannot be moved
  // there. The save must then give up and return false, because writing on would destroy the only
  // copy of those bytes.
  std::filesystem::create_directories(std::filesystem::path(std::string(kHighScoreFileName) + ".damaged") / "x");
  EXPECT_FALSE(saveHighScoresTo(kHighScoreFileName));
  EXPECT_EQ(readWholeFile(kHighScoreFileName), "1 2");
  // The next save finds it damaged still, and keeps it aside then.
  std::filesystem::remove_all(std::string(kHighScoreFileName) + ".damaged");
  EXPECT_TRUE(saveHighScoresTo(kHighScoreFileName));
  EXPECT_EQ(readWholeFile(std::string(kHighScoreFileName) + ".damaged"), "1 2");
  // Once the way is free, the same call keeps the damaged bytes and writes a full file, without a
  // load in between.
  EXPECT_EQ(fileLines(readWholeFile(kHighScoreFileName)).size(), 429u);
}

// The file cut to half its bytes on the disk during the session (another
// program, a disk fault), then a row entered and saved: the tables the read
// reached whole are merged, every other one keeps the rows in play, in
// memory and on the disk; the damaged bytes are kept aside, and said.
TEST_F(HighScoreFile, AFileDamagedDuringTheSessionTakesNoRowsFromTheTables) {
  // The load after the save matters: it makes this a session that began with a whole file, so the
  // damage appears only afterwards and the rows in play are better than the defaults.
  fillDistinct();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  HiScoreTable before[kScoreCategories];
  std::copy(std::begin(highScores), std::end(highScores), before);
  const std::string whole = readWholeFile(kHighScoreFileName);
  const std::string cut = whole.substr(0, whole.size() / 2);
  writeWholeFile(kHighScoreFileName, cut);
  // New rows in the first table and in the last, on either side of the cut.
  ASSERT_EQ(placeEnteredRow(0, 5000.0f, 3, 9), 0);
  // 50000 is above table 39's highest score, 39009, so the row goes to the top, as 5000 does in
  // table 0 where the scores are 0 to 9.
  ASSERT_EQ(placeEnteredRow(39, 50000.0f, 3, 9), 0);

  testing::internal::CaptureStderr();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(readWholeFile(std::string(kHighScoreFileName) + ".damaged"), cut);
  // The whole lines before the cut plus one give the line where the reading ends. The message says
  // the rows in play stand in, where a damaged file met at the load speaks of the default rows.
  const std::string line = "nyxarion2: nx2hiscores.dat is damaged: the reading stops at line " +
                           std::to_string(fileLines(cut).size() + 1) + ", where the file ends; " +
                           "the tables it does not hold whole keep the rows in play, and it is kept as "
                           "nx2hiscores.dat.damaged\n";
  EXPECT_EQ(said, line);
  // Run once on the tables in memory and once after reading them back, as the merge has to come
  // out the same in both.
  auto check = [&before](const char* where) {
    SCOPED_TRACE(where);
    // In the two tables with a new row the old ones each sit one place lower, so row i is compared
    // with the earlier row i - 1; the old last row has dropped out.
    for (const int placed : {0, 39}) {
      EXPECT_EQ(highScores[placed].entries[0].score, placed == 0 ? 5000 : 50000);
      for (int i = 1; i < kHiScoreRows; ++i)
        EXPECT_EQ(highScores[placed].entries[i].score, before[placed].entries[i - 1].score) << placed << " " << i;
    }
    // The stage is table plus row, so a table shifted by a row shows. The unsaved table is
    // skipped, as the file holds nothing to compare.
    for (int t = 1; t < 39; ++t)
      for (int i = 0; i < kHiScoreRows && t != kUnsavedCategory; ++i)
        EXPECT_EQ(highScores[t].entries[i].stage, before[t].entries[i].stage) << "table " << t << " row " << i;
  };
  check("in memory");
  // Blanked so that the second check can pass only on what the file holds.
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a sound file is not named";
  check("on the disk");
}

// A damaged file is named on standard error once, with what was set aside:
// at the load, not again at the save that keeps it aside.
TEST_F(HighScoreFile, ADamagedFileIsNamedOnceWithWhatWasSetAside) {
  fillDefaultHighScores();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::vector<std::string> lines = fileLines(readWholeFile(kHighScoreFileName));
  // The default file with its lines 2 and 3 (table 0's second and third rows) as given.
  auto withRows = [&lines](const std::string& second, const std::string& third) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i == 1 ? second : i == 2 ? third : lines[i]) + "\r\n";
    return text;
  };
  const std::string row = "14 24 29 0 2 1";
  struct Case {
    const char* what;
    std::string text;
    HiScoreLoad result;
    const char* findings;
    const char* then;
  };
  const Case cases[] = {
      {"rows out of range", withRows("14 24 29 -5 2 1", "14 24 29 0 9 1"), HL_UNSOUND_ROWS,
       "2 rows with a value out of range set aside (the first at line 2)",
       "the default rows stand in for what is set aside, and the next save keeps it as nx2hiscores.dat.damaged"},
      {"cut in a row", readWholeFile(kHighScoreFileName).substr(0, 40), HL_PARTIAL,
       "the reading stops at line 3, where the file ends",
       "the default rows stand in for what is set aside, and the next save keeps it as nx2hiscores.dat.damaged"},
      {"nan for a score", withRows(row, "14 24 29 nan 2 1"), HL_PARTIAL,
       "the reading stops at line 3, at something that is not a number",
       "the default rows stand in for what is set aside, and the next save keeps it as nx2hiscores.dat.damaged"},
      // Read as numbers in a row, whatever the lines: every row after it is
      // shifted by one, and the last table's last number is left over.
      {"a seventh number in a row", withRows(row + " 1", row), HL_LEFT_OVER,
       "something follows the last table at line 428 (a row with a number too many shifts every row after it)",
       "the next save keeps it as nx2hiscores.dat.damaged"},
      {"cut to nothing", "", HL_PARTIAL, "the reading stops at line 1, where the file ends",
       "the default rows stand in for what is set aside, and the next save keeps it as nx2hiscores.dat.damaged"},
      {"going on past what the game reads", readWholeFile(kHighScoreFileName) + std::string(70000, ' '),
       HL_LEFT_OVER, "it goes on past the 65536 bytes the game reads",
       "the next save keeps it as nx2hiscores.dat.damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(std::string(kHighScoreFileName) + ".damaged");
    writeWholeFile(kHighScoreFileName, c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadHighScoresFrom(kHighScoreFileName), c.result);
    // The whole message is compared, so any change of wording, or a second message from the same
    // load, fails here.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("nyxarion2: nx2hiscores.dat is damaged: ") + c.findings + "; " + c.then + "\n");
    // Two saves are made: the first still meets the damaged file and keeps it aside without naming
    // it again, the second meets the file just written.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
    ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "named again at a save";
    // The file as it was, as far as its first 64 KiB.
    const std::string kept = readWholeFile(std::string(kHighScoreFileName) + ".damaged");
    // The game reads at most 65536 bytes, and the kept file holds no more than that, so the case
    // with 70000 added spaces is kept cut at that length.
    EXPECT_EQ(kept.size(), std::min<size_t>(c.text.size(), 64 * 1024));
    EXPECT_TRUE(kept == c.text.substr(0, 64 * 1024));
  }
}

// Two copies of the game in one folder: each save reads the file as it is
// and puts this session's rows into it, so neither copy's rows are lost,
// whichever saves last. The other copy's save is played by writing the file
// as it would.
TEST_F(HighScoreFile, ASaveKeepsTheRowsAnotherCopySavedMeanwhile) {
  auto tableScores = [](int table) {
    std::vector<int32_t> scores;
    for (const HiScoreEntry& e : highScores[table].entries) scores.push_back(e.score);
    return scores;
  };
  auto join = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  };
  // Table 0 holds 900, 800, ... 0; every other table the default rows.
  fillDefaultHighScores();
  // Unlike the distinct fill, these scores fall down the table, as the merge by score needs.
  for (int i = 0; i < kHiScoreRows; ++i) highScores[0].entries[i] = {900 - 100 * i, {1, 1, 1}, 1, 2};
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  const std::vector<std::string> atStart = fileLines(readWholeFile(kHighScoreFileName));
  // The other copy's file: its 650 in table 0 (the file's first lines) and
  // its 40 in table 20 (after the 19 tables before it, 15 being unsaved).
  std::vector<std::string> theirs = atStart;
  // 19 tables of 11 lines come first, so table 20 begins at index 209.
  constexpr size_t kTable20 = 19 * (kHiScoreRows + 1);
  // Each new row replaces the table's last one, so both tables keep ten rows and the index of
  // table 20 stays right. Their 650 goes in at index 3, below 900, 800 and 700.
  theirs.erase(theirs.begin() + kTable20 + kHiScoreRows - 1);
  theirs.insert(theirs.begin() + kTable20, "20 20 20 40 1 2");
  theirs.erase(theirs.begin() + kHiScoreRows - 1);
  theirs.insert(theirs.begin() + 3, "20 20 20 650 1 2");

  // This copy starts, then the other one saves.
  ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  // Written after the load, so this session knows nothing of the other copy's rows until its own
  // save reads the file.
  writeWholeFile(kHighScoreFileName, join(theirs));
  // Here, as the end of a run places it: its place, and the first letter typed.
  auto enter = [](float score, int32_t stage, int32_t letter) {
    // Both flags are raised before the insertion, which clears them when the score earns no place.
    // The letter is set straight in the table, as typing would change it after the row was placed.
    scoreCategory = 0;
    scoreInsertPending = initialsEntryActive = 1;
    insertRunScore(score, 1, stage);
    highScores[0].entries[initialsInsertIndex].letters[0] = letter;
    return initialsInsertIndex;
  };
  // 700, and 650.5, which ties with theirs once whole and goes below it, as
  // at the entry.
  ASSERT_EQ(enter(700.0f, 2, 5), 3);
  // At this point the table in memory reads 900, 800, 700, 700, 600, so 650.5 lands at index 4;
  // the other copy's 650 is not there yet.
  ASSERT_EQ(enter(650.5f, 2, 6), 4);
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  // The other copy's ten rows and this session's two make twelve, so 200 and 100 fall off the end.
  // 650.5 counts as 650 and goes below theirs.
  const std::vector<int32_t> both = {900, 800, 700, 700, 650, 650, 600, 500, 400, 300};
  EXPECT_EQ(tableScores(0), both) << "the tables in force hold both copies' rows";
  EXPECT_EQ(highScores[0].entries[2].letters[0], 1) << "the older 700 stays above";
  EXPECT_EQ(highScores[0].entries[3].letters[0], 5);
  EXPECT_EQ(highScores[0].entries[4].letters[0], 20) << "their 650 came first";
  EXPECT_EQ(highScores[0].entries[5].letters[0], 6);
  EXPECT_EQ(highScores[20].entries[0].score, 40);
  // Kept for later as the file without the 750, to play a save that never reached the disk.
  const std::string merged = readWholeFile(kHighScoreFileName);
  EXPECT_EQ(fileLines(merged)[kTable20], "20 20 20 40 1 2");
  EXPECT_EQ(fileLines(merged)[4], "20 20 20 650 1 2");

  // A later save puts this session's rows in once, whether the save before
  // has reached the disk or not yet.
  ASSERT_EQ(enter(750.0f, 4, 1), 2);
  const std::vector<int32_t> again = {900, 800, 750, 700, 700, 650, 650, 600, 500, 400};
  // In the first pass the file already holds this session's 700 and 650, which must not be added a
  // second time. The second pass meets a file without the 750 and has to put it in again; the
  // third meets one that has it.
  for (const char* when : {"landed", "not yet landed", "landed, saved once more"}) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
    EXPECT_EQ(tableScores(0), again);
    EXPECT_EQ(highScores[20].entries[0].score, 40);
    // Undoes the save just made by putting the earlier file back, so the next pass cannot rely on
    // its rows being there.
    if (std::string(when) == "landed") writeWholeFile(kHighScoreFileName, merged);
  }
  for (HiScoreTable& t : highScores) t = HiScoreTable();
  ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  EXPECT_EQ(tableScores(0), again) << "the file holds both copies' rows";
  // Stage 4 was given only to the 750, so the row itself came through the file and not just its
  // score.
  EXPECT_EQ(highScores[0].entries[2].stage, 4);
}

using Insertion = ScoreFolderTest;

TEST_F(Insertion, PlacesStrictlyAboveAndShiftsTheRest) {
  for (int i = 0; i < kHiScoreRows; ++i) highScores[0].entries[i] = {1000 - 100 * i, {i + 1, 1, 1}, 0, 1};
  // Equal to the tenth: not recorded.
  scoreInsertPending = initialsEntryActive = 1;
  // A score must beat a row to take its place. 100 does not beat the tenth row's 100, so nothing
  // is recorded and both flags drop, which ends the initials entry before it starts.
  insertRunScore(100.0f, 3, 4);
  EXPECT_EQ(scoreInsertPending, 0);
  EXPECT_EQ(initialsEntryActive, 0);
  EXPECT_EQ(highScores[0].entries[9].score, 100);
  // Equal to the first: placed second, below the older one.
  scoreInsertPending = initialsEntryActive = 1;
  // 1000 ties with the first row and beats the 900 below it, so it takes index 1. Everything from
  // 900 down moves one place and the old 100 is lost, leaving 200 last.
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
  // The entry starts at the first position on letter 1, an A, whatever letters the row shows until
  // then.
  EXPECT_EQ(initialsPosition, 0);
  EXPECT_EQ(initialsLetter, 1);
}

// Converting a float beyond the int32 range is undefined in C++, so the score has to be limited
// before the conversion: 3e9 becomes 2147483647.
TEST_F(Insertion, ScoreBeyondTheInt32RangeSaturates) {
  for (HiScoreEntry& e : highScores[0].entries) e = {0, {14, 24, 29}, 2, 1};
  scoreInsertPending = initialsEntryActive = 1;
  insertRunScore(3e9f, 0, 1);  // possible only with edited data
  EXPECT_EQ(initialsInsertIndex, 0);
  EXPECT_EQ(highScores[0].entries[0].score, 2147483647);
  EXPECT_EQ(highScores[0].entries[1].score, 0);
}

TEST_F(Insertion, CategoryOutsideTheTablesRecordsNothing) {
  // The tables are numbered 0 to 39, so 40 is the first index past the end. The flags must still
  // be cleared, or an entry would go on for a row that does not exist.
  for (const int32_t category : {-1, 40, 1000}) {
    scoreCategory = category;
    scoreInsertPending = initialsEntryActive = 1;
    insertRunScore(5000.0f, 0, 1);
    EXPECT_EQ(scoreInsertPending, 0);
    EXPECT_EQ(initialsEntryActive, 0);
  }
}

TEST_F(Insertion, InitialsEntryLettersBackAndDefaults) {
  // Plays a whole entry: each number is how many times Down is pressed before Fire accepts that
  // letter. The returned row is a copy, so later entries that shift the table do not change it.
  auto enter = [](std::vector<int> downs) {
    scoreInsertPending = initialsEntryActive = 1;
    insertRunScore(10.0f, 0, 1);
    for (int d : downs) {
      for (int i = 0; i < d; ++i) stepInitialsEntry(false, true, false, false);
      stepInitialsEntry(false, false, true, false);
    }
    return highScores[0].entries[initialsInsertIndex];
  };
  // Three letters left at A count as nothing typed and become the default codes 14 24 29, which
  // read NX2. This happens as the third letter is accepted, before the final Fire that ends the
  // entry.
  HiScoreEntry e = enter({0, 0, 0});  // A A A
  EXPECT_EQ(e.letters[0], 14);
  EXPECT_EQ(e.letters[1], 24);
  EXPECT_EQ(e.letters[2], 29);
  EXPECT_EQ(initialsEntryActive, 1);
  stepInitialsEntry(false, false, true, false);  // the last Fire ends it
  EXPECT_EQ(initialsEntryActive, 0);
  // A single changed letter is enough to keep what was typed, here A A B.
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
  // With both pressed in one step, Down acts before Fire accepts. The next position starts from
  // the letter just accepted, so one more Down there gives C and not B.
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
  // The selector goes round five choices, with Classic and Enhanced each offering two variants and
  // Mission one. The variant must change together with the mode, or Mission could be left with a
  // variant it lacks.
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
  // Turbo is not a difficulty of its own but Pilot with the flag set, so the step has to look at
  // both values: Pilot without the flag goes on to Veteran, with it to Training.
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
  // Difficulty is still Veteran from the steps above. In Mission the next step goes straight to
  // Training, and the step back from there to Veteran, past the Turbo place both ways.
  stepHighScoreDifficulty(1);
  EXPECT_EQ(difficulty, DIFF_TRAINING);
  EXPECT_EQ(turbo, 0);
  stepHighScoreDifficulty(-1);
  EXPECT_EQ(difficulty, DIFF_VETERAN);
  EXPECT_EQ(turbo, 0);
  // 15 and 31 are the Turbo places of Mission for one and for two players (12 + 3, and 16 more).
  // Mission has no Turbo, so the Veteran table just before is shown; 35 is a real Turbo table and
  // stays.
  EXPECT_EQ(shownScoreCategory(15), 14);
  EXPECT_EQ(shownScoreCategory(31), 30);
  EXPECT_EQ(shownScoreCategory(35), 35);
}

TEST(HighScoreSelector, CategoryTexts) {
  // The numbers follow the same layout as the setup's: 21 is 16 + 4 + 1, two players on Classic
  // variant 1, and 38 is 36 + 2, two players on Enhanced variant 1, shown as Blitz.
  EXPECT_STREQ(categoryModeName(0), "Classic A");
  EXPECT_STREQ(categoryModeName(21), "Classic B");
  EXPECT_STREQ(categoryModeName(26), "Enhanced");
  EXPECT_STREQ(categoryModeName(14), "Mission");
  EXPECT_STREQ(categoryModeName(38), "Blitz");
  EXPECT_STREQ(categoryDifficultyName(35), "Turbo");
  // The number of players cannot be told by comparing with 16 alone: 32 to 35 are single-player
  // tables again, and 36 to 39 are for two.
  EXPECT_TRUE(categoryIsSinglePlayer(35));
  EXPECT_FALSE(categoryIsSinglePlayer(16));
  EXPECT_FALSE(categoryIsSinglePlayer(36));
  EXPECT_STREQ(shipClassName(5), "AB1");
  // A class past the last valid one, 6, gives an empty text, so a caller still has a string to
  // draw.
  EXPECT_STREQ(shipClassName(9), "");
}
