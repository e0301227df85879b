// The high-score save on the writer's thread (run with the network tests,
// under ThreadSanitizer too): the tables it merged with the file come back to
// the main thread, which keeps the rows entered since, and moves no row while
// one placed since may still be typed into.
#include <string>
#include <vector>

#include "frontend/high_scores.h"
#include "platform/save_hand_back.h"
#include "platform/save_writer.h"
#include "score_fixture.h"

using HighScoreSaveInBackground = ScoreFolderTest;

TEST_F(HighScoreSaveInBackground, TheMergedTablesComeBackWithTheRowsEnteredSince) {
  fillDefaultHighScores();
  ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
  ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  // Another copy saves its 650 in table 0 (the file's first ten lines).
  std::string file = readWholeFile(kHighScoreFileName);
  const std::string row = "14 24 29 0 2 1\r\n";
  file.erase(9 * row.size(), row.size());
  writeWholeFile(kHighScoreFileName, "20 20 20 650 1 2\r\n" + file);
  auto scores = [] {
    std::vector<int32_t> in;
    for (int i = 0; i < 4; ++i) in.push_back(highScores[0].entries[i].score);
    return in;
  };

  startSaveWriter();
  ASSERT_EQ(placeEnteredRow(0, 700.0f, 1, 2), 0);
  saveHighScores();  // the end of its initials entry
  ASSERT_EQ(placeEnteredRow(0, 300.0f, 1, 2), 1);  // the next run's, its entry under way
  waitForSaves();
  takeSavedMerges();
  EXPECT_EQ(scores(), (std::vector<int32_t>{700, 300, 0, 0})) << "the rows moved under an entry";
  saveHighScores();  // that entry ends
  waitForSaves();
  takeSavedMerges();
  EXPECT_EQ(scores(), (std::vector<int32_t>{700, 650, 300, 0}));
  EXPECT_EQ(highScores[0].entries[1].letters[0], 20);
  stopSaveWriter();

  ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  EXPECT_EQ(scores(), (std::vector<int32_t>{700, 650, 300, 0}));
}
