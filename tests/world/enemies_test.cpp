#include "world/enemies.h"

#include <cmath>
#include <sstream>

#include "tests/world/enemy_world.h"

namespace {

class Enemies : public EnemyWorld {
 protected:
  // Runs the enemy list the way the enemy manager does.
  void step(int frames, float dt = 1.0f) {
    for (int i = 0; i < frames; ++i) updateObjList(enemyMng.enemies, dt, enemyMng.enemies);
  }
  const int32_t* meshes() const { return enemyMng.modelMeshes; }
};

TEST_F(Enemies, FixedKindsTakeTheirConstructionValues) {
  auto* a1 = new EnemyA(1, enemyMng.enemies, false, 2.0f, 0.1f, 0.0f, meshes(), 0);
  auto* a9 = new EnemyA(9, enemyMng.enemies, false, 0.0f, 0.1f, 0.0f, meshes(), 0);
  auto* bouncer = new EnemyA(3, enemyMng.enemies, true, 0.0f, 0.1f, 0.0f, meshes(), 0);
  EXPECT_FLOAT_EQ(a1->health, 0.5f);
  EXPECT_EQ(a1->modelVariant, 0);
  EXPECT_EQ(a1->skin, 6);
  EXPECT_FLOAT_EQ(a9->health, 9.0f);  // drawn with mesh 5 but keeps its health
  EXPECT_EQ(a9->modelVariant, 5);
  EXPECT_EQ(a9->skin, 8);
  EXPECT_EQ(bouncer->skin, 11);
  EXPECT_TRUE(a1->canFire);
  EXPECT_EQ(a1->x, 16.0f);
  EXPECT_EQ(enemyMng.enemies, bouncer);  // newest first

  auto* b = new EnemyB(4, enemyMng.enemies, 1.0f, 0.2f, 0.0f, 1.0f, 1.0f, meshes(), 0);
  EXPECT_EQ(b->modelVariant, 7);
  EXPECT_EQ(b->skin, 13);
  EXPECT_FALSE(b->canFire);
  EXPECT_FLOAT_EQ(b->ramDamage, 30.0f);

  struct CCase {
    int32_t variant, pattern, modelVariant, skin;
  };
  const CCase cs[] = {{4, 1, 9, 4}, {5, 1, 10, 3}, {11, 1, 11, 4}, {3, 2, 9, 9}, {6, 3, 10, 12}, {9, 4, 11, 10}, {2, 7, 9, 0}};
  for (const CCase& c : cs) {
    auto* e = new EnemyC(c.variant, enemyMng.enemies, c.pattern, 0.0f, 0.1f, 0.2f, meshes(), 0);
    EXPECT_EQ(e->modelVariant, c.modelVariant) << c.variant << "/" << c.pattern;
    EXPECT_EQ(e->skin, c.skin) << c.variant << "/" << c.pattern;
    EXPECT_EQ(e->explosionKind, 3);
    EXPECT_EQ(e->alive, 1);
  }
}

TEST_F(Enemies, SkinsNameTheirExplosionKind) {
  const int32_t kinds[] = {3, 1, 2, 3, 3, 1, 1, 3, 2, 3, 3, 1, 3, 2, 3};  // skins 0 to 14
  for (int32_t skin = 0; skin <= 14; ++skin) EXPECT_EQ(skinExplosionKind(skin), kinds[skin]) << skin;
  EXPECT_EQ(skinTextureSlot(0), -1);
  EXPECT_EQ(skinTextureSlot(14), -1);
}

// Skins 7 to 10 and 12 name texture slots that receive no image; the linter
// relies on this to find enemies that would draw solid black.
TEST_F(Enemies, OnlyTheSkinsWithAnImageSayTheyHaveOne) {
  const bool hasImage[] = {false, true, true, true, true, true, true, false,
                           false, false, false, true, false, true, false};  // skins 0 to 14
  for (int32_t skin = 0; skin <= 14; ++skin) EXPECT_EQ(skinHasImage(skin), hasImage[skin]) << skin;
}

// The fixed kinds pick blank skins themselves (EnemyA's sixth look, EnemyC's
// patterns 2 to 4), so the drawing must never bind a slot without an image.
TEST_F(Enemies, EverySkinIsDrawnWithAnImage) {
  for (int32_t skin = 1; skin <= 13; ++skin) {
    EXPECT_TRUE(skinHasImage(skinStandIn(skin))) << skin;
    if (skinHasImage(skin)) {
      EXPECT_EQ(skinStandIn(skin), skin) << skin;
    }
  }
  EXPECT_EQ(skinExplosionKind(ES_BIG_ENEMY4), 3);  // the look changes, not the explosion
}

TEST_F(Enemies, ABouncingEnemyTurnsAtTheEdgeInTheSameFrame) {
  auto* a = new EnemyA(2, enemyMng.enemies, true, 7.0f, 0.1f, 0.3f, meshes(), 0);
  step(1);
  EXPECT_FLOAT_EQ(a->y, 7.0f);  // 7.3 is put back at 7
  EXPECT_FLOAT_EQ(a->vy, -0.3f);
  EXPECT_FLOAT_EQ(a->x, 15.9f);
}

TEST_F(Enemies, TheLeftEdgeRemovesThemOutsideClassic) {
  auto* a = new EnemyA(2, enemyMng.enemies, false, 0.0f, 0.0f, 0.0f, meshes(), 0);
  a->x = -16.5f;
  gameMode = GM_CLASSIC;  // Classic leaves it to the escape rule
  step(1);
  ASSERT_EQ(enemyMng.enemies, a);
  gameMode = GM_ENHANCED;
  step(1);
  EXPECT_EQ(enemyMng.enemies, nullptr);
}

TEST_F(Enemies, EnemyBFollowsItsSinePath) {
  auto* b = new EnemyB(1, enemyMng.enemies, 1.0f, 0.2f, 0.5f, 1.2f, 2.0f, meshes(), 0);
  float lowest = 99.0f, highest = -99.0f;
  int frames = 0;
  while (enemyMng.enemies && frames < 1000) {
    step(1);
    ++frames;
    if (!enemyMng.enemies) break;
    EXPECT_FLOAT_EQ(b->y, 4.0f * std::sin(0.25f * b->x * 1.2f + 0.5f) + 1.0f);
    lowest = std::min(lowest, b->y);
    highest = std::max(highest, b->y);
  }
  EXPECT_NEAR(frames, 161, 1);  // (16 + 16) / 0.2, and one update to find it past the edge
  EXPECT_LT(lowest, -2.5f);
  EXPECT_GT(highest, 4.5f);
}

TEST_F(Enemies, PatternOneRushesAtWhereTheShipWas) {
  ships[0].x = -8.0f;
  ships[0].y = 2.0f;
  auto* c = new EnemyC(3, enemyMng.enemies, 1, -2.0f, 0.5f, 0.3f, meshes(), 0);
  while (c->x >= 8.0f) step(1);
  const float fromX = c->x, fromY = c->y;
  step(1);
  // The direction is fixed on the first frame below x 8, towards the ship's point then.
  ships[0].y = -4.0f;  // moving away does not change its course
  const float vx = c->vx, vy = c->vy;
  EXPECT_NEAR(std::sqrt(vx * vx + vy * vy), 0.3f, 1e-5f);
  EXPECT_NEAR(vy / vx, (2.0f - fromY) / (fromX + 8.0f), 1e-4f);
  step(10);
  EXPECT_EQ(c->vx, vx);
  EXPECT_EQ(c->vy, vy);
}

TEST_F(Enemies, ARushOrDiveFromTheShipsOwnPointStaysFinite) {
  ships[0].x = 7.0f;
  ships[0].y = 1.0f;
  auto* rush = new EnemyC(3, enemyMng.enemies, 1, 1.0f, 9.0f, 0.3f, meshes(), 0);
  step(1);  // 16 - 9: exactly on the ship
  step(2);
  EXPECT_TRUE(std::isfinite(rush->x) && std::isfinite(rush->y));
  EXPECT_FLOAT_EQ(rush->x, 6.4f);  // carries on to the left at its rush speed
}

// Nothing brings an EnemyC back once it has dashed off the top or bottom or
// rushed off to the right, and a Mission area waits for an empty screen.
TEST_F(Enemies, AnEnemyCGoneForGoodIsRemoved) {
  ships[0].x = -8.0f;
  ships[0].y = 6.0f;
  auto* dash = new EnemyC(3, enemyMng.enemies, 2, -4.0f, 0.5f, 0.4f, meshes(), 0);
  int frames = 0;
  while (enemyMng.enemies && frames < 2000) step(1), ++frames;
  EXPECT_EQ(enemyMng.enemies, nullptr) << "the dasher at (" << dash->x << ", " << dash->y << ")";
  ships[0].x = 14.0f;  // ahead of it when it picks its course
  ships[0].y = 1.0f;
  new EnemyC(3, enemyMng.enemies, 1, 1.0f, 9.0f, 0.3f, meshes(), 0);
  for (frames = 0; enemyMng.enemies && frames < 2000; ++frames) step(1);
  EXPECT_EQ(enemyMng.enemies, nullptr) << "the rusher flies off to the right for ever";
}

TEST_F(Enemies, AimedPatternsNeverPickAShipOutOfLives) {
  twoPlayers();
  ships[1].state = PS_OUT;
  ships[1].y = 6.0f;
  for (unsigned seed = 1; seed < 40; ++seed) {
    seedRandom(seed);
    EXPECT_EQ(pickTargetShip(ships), 0);
  }
  ships[1].state = PS_ACTIVE;
  bool pickedSecond = false;
  for (unsigned seed = 1; seed < 40; ++seed) {
    seedRandom(seed);
    pickedSecond |= pickTargetShip(ships) == 1;
  }
  EXPECT_TRUE(pickedSecond);
}

TEST_F(Enemies, PatternTwoDashesWhenAShipIsBelowOrAbove) {
  ships[0].x = 5.0f;
  ships[0].y = 4.0f;
  auto* c = new EnemyC(3, enemyMng.enemies, 2, -3.0f, 0.5f, 0.4f, meshes(), 0);
  int frames = 0;
  while (c->attackStep == 0 && frames++ < 100) step(1);
  EXPECT_LT(std::fabs(c->x - 5.0f), 1.0f);
  EXPECT_FLOAT_EQ(c->vy, 0.4f);  // upwards, at the ship above
  EXPECT_FLOAT_EQ(c->rotY, 180.0f);
  const float x = c->x, y = c->y;
  step(5);
  EXPECT_EQ(c->x, x);  // the dash is vertical only
  EXPECT_FLOAT_EQ(c->y, y + 2.0f);
  EXPECT_FLOAT_EQ(c->rotZ, 90.0f);
}

TEST_F(Enemies, PatternThreeTurnsAtMinusNineAndNeverLeaves) {
  ships[0].y = 3.0f;
  auto* c = new EnemyC(6, enemyMng.enemies, 3, -4.0f, 0.05f, 0.5f, meshes(), 0);
  float leftmost = 99.0f;
  for (int i = 0; i < 3000; ++i) {
    step(1);
    ASSERT_EQ(enemyMng.enemies, c);
    leftmost = std::min(leftmost, c->x);
  }
  EXPECT_FLOAT_EQ(leftmost, -9.0f);
  EXPECT_NEAR(c->y, 3.0f, 0.05f);  // it settles at the ship's height
}

TEST_F(Enemies, PatternFourSwoopsThenDivesAtItsTarget) {
  ships[0].x = -6.0f;
  ships[0].y = -2.0f;
  auto* c = new EnemyC(9, enemyMng.enemies, 4, 3.0f, 0.05f, 0.5f, meshes(), 0);
  int frames = 0;
  while (c->attackStep < 3 && frames++ < 2000) step(1);
  ASSERT_EQ(c->attackStep, 3);
  const float startX = c->x, startY = c->y;
  step(20);
  ASSERT_TRUE(std::isfinite(c->x) && std::isfinite(c->y));
  // The dive heads along the line to the ship's point.
  const float expected = (-2.0f - startY) / (-6.0f - startX);
  EXPECT_NEAR((c->y - startY) / (c->x - startX), expected, 0.01f);
  EXPECT_LT(c->x, startX);
}

TEST_F(Enemies, WithoutTargetsTheAimingKindsAreRemovedAtOnce) {
  enemyTargets = nullptr;
  auto* c = new EnemyC(3, enemyMng.enemies, 1, 0.0f, 0.1f, 0.2f, meshes(), 0);
  EXPECT_EQ(c->alive, 0);
  EnemyDef def;
  auto* custom = new CustomEnemy(def, enemyMng.enemies, 10.0f, 0.0f, 0.0f, 0, 0);
  EXPECT_EQ(custom->alive, 0);
  step(1);
  EXPECT_EQ(enemyMng.enemies, nullptr);
}

TEST_F(Enemies, AKilledEnemyExplodesAtItsNextUpdateAndThenLeaves) {
  auto* a = new EnemyA(2, enemyMng.enemies, false, 0.0f, 0.1f, 0.0f, meshes(), 0);
  a->alive = 2;
  clearSounds();
  updateObjList(enemyMng.enemies, 1.0f, enemyMng.enemies);
  EXPECT_TRUE(soundRequested(SND_ENEMY_SHIP_EXPLODES));
  EXPECT_EQ(enemyMng.enemies, nullptr);
}

TEST_F(Enemies, TheHitFlashRunsItsFullLengthFromTheNextFrame) {
  auto* a = new EnemyA(2, enemyMng.enemies, false, 0.0f, 0.1f, 0.0f, meshes(), 0);
  a->hitFlash->start(4.0f);
  step(1);
  EXPECT_FLOAT_EQ(a->hitFlash->time, 4.0f);
  step(3);
  EXPECT_FLOAT_EQ(a->hitFlash->time, 1.0f);
  step(2);
  EXPECT_FLOAT_EQ(a->hitFlash->time, 0.0f);
}

// --- Custom enemies ---

class CustomEnemies : public Enemies {
 protected:
  void TearDown() override {
    freeMotionKeys(def.moveKeys);
    freeMotionKeys(def.rotateKeys);
    freeFireKeys(def.fireKeys);
    Enemies::TearDown();
  }
  void moves(const char* text) {
    std::istringstream in(text);
    def.moveKeys = readMotionKeys(in, "test", nullptr);
  }
  void rotations(const char* text) {
    std::istringstream in(text);
    def.rotateKeys = readMotionKeys(in, "test", nullptr);
  }
  void fires(const char* text) {
    std::istringstream in(text);
    def.fireKeys = readFireKeys(in, "test", nullptr);
  }
  CustomEnemy* spawn(float x, float y, float z = 0.0f) {
    def.size = 1.0f;
    def.health = 3.0f;
    def.skin = 7;
    def.modelIndex = 13;
    return new CustomEnemy(def, enemyMng.enemies, x, y, z, 5, 9);
  }
  EnemyDef def;
};

TEST_F(CustomEnemies, TheFirstKeyStartsFromTheSpawnPoint) {
  moves("10 -5 1 0 0 0 0");
  CustomEnemy* e = spawn(14.0f, 2.0f);
  EXPECT_EQ(e->modelVariant, 12);
  EXPECT_EQ(e->explosionKind, 3);
  step(1);
  EXPECT_FLOAT_EQ(e->x, 13.5f);  // not near the origin
  EXPECT_FLOAT_EQ(e->y, 2.1f);
  step(9);
  EXPECT_FLOAT_EQ(e->x, 9.0f);
  EXPECT_FLOAT_EQ(e->y, 3.0f);
  step(1);  // its keys have ended: it leaves without an explosion
  EXPECT_EQ(enemyMng.enemies, nullptr);
  EXPECT_FALSE(soundRequested(SND_ENEMY_SHIP_EXPLODES));
}

TEST_F(CustomEnemies, AKeyOfNoDurationJumpsAndTheNextStartsInTheSameFrame) {
  moves("0 3 0 0 0 0 0\n10 -10 0 0 0 0 0");
  CustomEnemy* e = spawn(10.0f, 0.0f);
  step(1);
  EXPECT_FLOAT_EQ(e->x, 12.0f);  // 10 + 3, then a tenth of -10
}

TEST_F(CustomEnemies, EasedAxesFollowTheirCurves) {
  moves("10 4 4 4 1 2 -1\n10 0 0 0 3 3 3");
  CustomEnemy* e = spawn(0.0f, 0.0f, 0.0f);
  step(5);
  const float p = 5.0f * 1.57079f / 10.0f;
  EXPECT_NEAR(e->x, (1.0f - std::cos(p)) * 4.0f, 1e-4f);
  EXPECT_NEAR(e->y, (0.5f - 0.5f * std::cos(2.0f * p)) * 4.0f, 1e-4f);
  EXPECT_NEAR(e->z, std::sin(p) * 4.0f, 1e-4f);
  step(5);
  const float x = e->x;
  step(3);  // an ease of 3 leaves the axes where they are
  EXPECT_EQ(e->x, x);
}

TEST_F(CustomEnemies, NineNineNineSendsItToOneShip) {
  twoPlayers();
  ships[0].x = -5.0f;
  ships[0].y = -2.0f;
  ships[1].x = 3.0f;
  ships[1].y = 5.0f;
  moves("10 999 999 999 0 0 0");
  for (unsigned seed = 1; seed < 12; ++seed) {
    seedRandom(seed);
    CustomEnemy* e = spawn(12.0f, 0.0f, 4.0f);
    step(1);
    const bool first = e->moveTarget[0] == -5.0f;
    EXPECT_EQ(e->moveTarget[1], first ? -2.0f : 5.0f);  // x and y of the same ship
    EXPECT_EQ(e->moveTarget[2], 0.0f);
    clearEnemyLists(enemyMng);
  }
}

TEST_F(CustomEnemies, AnEmptyMovementListLeavesAtTheFirstUpdate) {
  spawn(5.0f, 0.0f);
  step(1);
  EXPECT_EQ(enemyMng.enemies, nullptr);
}

TEST_F(CustomEnemies, RotationKeysAreAbsoluteAndTheLastAnglesStay) {
  moves("100 -10 0 0 0 0 0");
  rotations("10 90 0 -30 0 0 0");
  CustomEnemy* e = spawn(5.0f, 0.0f);
  e->rotX = 40.0f;
  step(1);
  EXPECT_FLOAT_EQ(e->rotX, 9.0f);  // from the head entry's 0, not from 40
  EXPECT_FLOAT_EQ(e->rotZ, -3.0f);
  step(20);
  EXPECT_FLOAT_EQ(e->rotX, 90.0f);
  EXPECT_FLOAT_EQ(e->rotZ, -30.0f);
  EXPECT_EQ(e->alive, 1);
}

TEST_F(CustomEnemies, ItFiresAtOnceThenByItsRingPerDifficulty) {
  moves("500 -10 0 0 0 0 0");
  // One shot for every difficulty, then one for Veteran only.
  fires("10 123 0 0 4 0 0 0 1 1 100 0.5 0.5 0 10 1\n10 3 0 0 4 0 0 0 1 1 100 0 0 0 10 2");
  difficulty = DIFF_PILOT;
  CustomEnemy* e = spawn(10.0f, 1.0f);
  e->size = 2.0f;
  step(1);
  ASSERT_EQ(countList(enemyMng.bullets), 1);
  EXPECT_TRUE(soundRequested(SND_LASER2));
  const auto* shot = static_cast<const EnemyProjectile*>(enemyMng.bullets);
  EXPECT_FLOAT_EQ(shot->x, e->x - 1.0f);  // the offset scales with the size; x counts leftward
  EXPECT_FLOAT_EQ(shot->y, e->y + 1.0f);
  EXPECT_FLOAT_EQ(shot->velocityX, 1.0f);
  step(39);
  EXPECT_EQ(countList(enemyMng.bullets), 2);  // frame 11 passes the Veteran key, frame 21 fires again
  difficulty = DIFF_VETERAN;
  step(20);
  EXPECT_EQ(countList(enemyMng.bullets), 4);
  EXPECT_TRUE(soundRequested(SND_ENEMY_FIRE1));
}

TEST_F(CustomEnemies, ARingOfNoDelayFiresAtMostOncePerFrame) {
  moves("500 -10 0 0 0 0 0");
  fires("0 123 0 0 4 0 0 0 1 1 100 0 0 0 10 1\n-1 123 0 0 4 0 0 0 1 1 100 0 0 0 10 1");
  spawn(10.0f, 1.0f);
  step(1);
  EXPECT_EQ(countList(enemyMng.bullets), 2);
  step(1);
  EXPECT_EQ(countList(enemyMng.bullets), 4);
}

}  // namespace
