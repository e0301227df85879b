#include "frontend/high_scores.h"

#include <gtest/gtest.h>

#include "world/game_setup.h"

namespace {

TEST(ScoreCategory, EveryPlayerCountModeVariantAndDifficulty) {
  struct Row {
    int32_t mode, variant;
    int32_t onePlayer, twoPlayers;  // the Training category; Pilot, Veteran and Turbo follow
  };
  const Row rows[] = {
      {GM_CLASSIC, 0, 0, 16}, {GM_CLASSIC, 1, 4, 20},  {GM_ENHANCED, 0, 8, 24},
      {GM_MISSION, 0, 12, 28}, {GM_ENHANCED, 1, 32, 36},
  };
  for (const Row& row : rows) {
    for (int32_t players : {1, 2}) {
      const int32_t base = players == 1 ? row.onePlayer : row.twoPlayers;
      for (int32_t diff = DIFF_TRAINING; diff <= DIFF_VETERAN; ++diff) {
        for (int32_t turboFlag : {0, 1}) {
          SCOPED_TRACE(testing::Message() << "mode " << row.mode << "/" << row.variant << " players " << players
                                          << " difficulty " << diff << " turbo " << turboFlag);
          gameMode = row.mode;
          modeVariant = row.variant;
          playerCount = players;
          difficulty = diff;
          turbo = turboFlag;
          updateScoreCategory();
          // Turbo is Pilot with the flag set; the flag means nothing on the other difficulties.
          const int32_t expected = base + diff + (turboFlag && diff == DIFF_PILOT ? 2 : 0);
          EXPECT_EQ(scoreCategory, expected);
        }
      }
    }
  }
  turbo = 0;
}

}  // namespace
