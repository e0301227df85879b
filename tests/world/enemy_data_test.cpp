// The game's own enemy data: every custom enemy leaves the screen along its
// path and fires more the harder the difficulty.
#include <cmath>

#include "tests/world/enemy_world.h"

namespace {

class EnemyData : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    // The path climbs out of the fixtures to the game's real Levels folder, so editing a level's
    // enemy data can fail these tests.
    defs = readEnemyDefinitions(std::string(NX2_FIXTURES) + "/../../Levels", nullptr);
  }
  void TearDown() override {
    // The base class tears down first, so the definitions outlive the enemies built from them.
    EnemyWorld::TearDown();
    freeEnemyDefinitions(defs);
  }
  EnemyDef* defs = nullptr;
};

TEST_F(EnemyData, EveryPathCarriesItsEnemyOffTheScreen) {
  int count = 0;
  for (const EnemyDef* def = defs; def; def = def->next) {
    ++count;
    EXPECT_GE(def->id, 4);
    for (float spawnY : {-4.0f, 1.0f, 6.0f}) {
      // A path may aim at the ship, so each spawn height is tried against several ship heights.
      for (float shipY : {-5.0f, 0.0f, 7.0f}) {
        clearEnemyLists(enemyMng);
        ships[0].y = shipY;
        auto* e = new CustomEnemy(*def, enemyMng.enemies, 17.0f, spawnY, 0.0f, 0, 0);
        float lastX = e->x, lastY = e->y;
        int frames = 0;
        while (enemyMng.enemies && frames < 5000) {
          // The position is saved before the update, since the enemy may be gone from the list
          // afterwards and e must not be read then.
          lastX = e->x;
          lastY = e->y;
          updateObjList(enemyMng.enemies, 1.0f, enemyMng.enemies);
          ++frames;
        }
        ASSERT_EQ(enemyMng.enemies, nullptr) << "definition " << def->id << " never ends its path";
        EXPECT_TRUE(lastX < -15.5f || std::fabs(lastY) > 9.0f)
            << "definition " << def->id << " vanishes on screen at (" << lastX << ", " << lastY << ")";
      }
    }
  }
  // Without this, an empty list would pass the loop unchecked.
  EXPECT_GE(count, 8);
}

TEST_F(EnemyData, EveryEnemyFiresAndMoreOnVeteran) {
  for (const EnemyDef* def = defs; def; def = def->next) {
    int shots[3] = {};
    for (int32_t d = DIFF_TRAINING; d <= DIFF_VETERAN; ++d) {
      clearEnemyLists(enemyMng);
      difficulty = d;
      auto* e = new CustomEnemy(*def, enemyMng.enemies, 17.0f, 1.0f, 0.0f, 0, 0);
      (void)e;
      for (int frame = 0; frame < 600 && enemyMng.enemies; ++frame)
        updateObjList(enemyMng.enemies, 1.0f, enemyMng.enemies);
      // Only the enemy list is updated, so shots never move or expire and the count is of all that
      // were fired.
      shots[d] = countList(enemyMng.bullets);
    }
    EXPECT_GT(shots[DIFF_TRAINING], 0) << "definition " << def->id;
    EXPECT_GT(shots[DIFF_VETERAN], shots[DIFF_TRAINING]) << "definition " << def->id;
    EXPECT_GE(shots[DIFF_PILOT], shots[DIFF_TRAINING]) << "definition " << def->id;
  }
}

}  // namespace
