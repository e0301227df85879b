/*
 * These tests feed script text to the enemy readers and check the linked structures that come
 * back. Motion keys form a list that ends in null, fire keys form a ring that closes on its head,
 * and in both a zeroed head entry comes before the real keys. A definition holds its own movement,
 * rotation and fire scripts, read from files beside the definitions file. Short scripts come from
 * string streams, while whole folders are fixtures or are written to the temporary directory. The
 * caller owns what a reader returns and hands it to the matching free function.
 */
#include "world/enemy_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/random.h"

namespace {

std::string fixtureFolder() { return std::string(NX2_FIXTURES) + "/enemy_defs"; }

// Counts the keys behind the head, which is not a key itself. A null head counts as 0.
int countKeys(const MotionKey* head) {
  int n = 0;
  for (const MotionKey* k = head ? head->next : nullptr; k; k = k->next) ++n;
  return n;
}

// The walk ends on coming back to the head, not at null, so it needs a closed ring. The head is
// not counted, and a null head gives 0.
int ringLength(const FireKey* head) {
  if (!head) return 0;
  int n = 0;
  for (const FireKey* k = head->next; k != head; k = k->next) ++n;
  return n;
}

// Difficulty d is written as the digit d + 1, and the digits must stand in rising order. So 13
// matches difficulties 0 and 2, while 31 written the wrong way round, like 21 or 321 here, would
// be no listed set. One digit too many, as in 1234, makes the whole set match nothing.
TEST(DigitSet, NamesExactlyTheListedDifficulties) {
  struct Case {
    int32_t set;
    bool training, pilot, veteran;
  };
  const Case cases[] = {
      {1, true, false, false},   {2, false, true, false},  {3, false, false, true},  {12, true, true, false},
      {13, true, false, true},   {23, false, true, true},  {123, true, true, true},  {21, false, false, false},
      {321, false, false, false}, {0, false, false, false}, {-1, false, false, false}, {1234, false, false, false},
      {4, false, false, false},  {132, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(digitSetMatches(c.set, 0), c.training) << c.set;
    EXPECT_EQ(digitSetMatches(c.set, 1), c.pilot) << c.set;
    EXPECT_EQ(digitSetMatches(c.set, 2), c.veteran) << c.set;
  }
}

TEST(MotionKeys, ReadBehindAZeroedHeadEntry) {
  // Each key is seven numbers: duration, x, y, z and an ease for each axis. The text holds
  // fourteen, so two keys are expected.
  std::istringstream in("60 -10 2.5 0 0 1 -1\n30 999 999 999 2 2 2\n");
  MotionKey* const head = readMotionKeys(in, "test", nullptr);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->duration, 0.0f);
  EXPECT_EQ(head->x, 0.0f);
  EXPECT_EQ(head->easeX, 0);
  // The line break after the last number makes no extra key.
  ASSERT_EQ(countKeys(head), 2);
  const MotionKey& first = *head->next;
  EXPECT_FLOAT_EQ(first.duration, 60.0f);
  EXPECT_FLOAT_EQ(first.y, 2.5f);
  EXPECT_EQ(first.easeY, 1);
  EXPECT_EQ(first.easeZ, -1);
  EXPECT_FLOAT_EQ(head->next->next->x, 999.0f);
  freeMotionKeys(head);
}

TEST(MotionKeys, ShortTruncatedAndMalformedFiles) {
  struct Case {
    const char* text;
    int keys;
    int notes;
  };
  const Case cases[] = {
      {"", 0, 0},                                          // no key: no list at all
      {"   \n\n", 0, 0},                                   //
      {"60 1 2 3 0 0", 0, 1},                              // cut short: dropped
      {"60 1 2 3 0 0 0 30 1 2", 1, 1},                     // the second cut short
      {"60 1 2 3 0 0 0 x 1 2 3 0 0 0", 1, 1},              // text ends the file
      {"60 1 2 3 0 0 0 30 1 2 3 0.5 0 0", 1, 1},           // a point in an ease: not split, the file ends
      {"60 1 2 3 0 0 0 30 1 2 3 nan 0 0 10 1 1 1 0 0 0", 1, 1},
  };
  // Reading stops at the first fault. Whole keys before it are kept, the rest of the text is lost
  // even if well formed, and one note is made. In the last case the key starting with 10 is never
  // read, because the nan before it ends the file.
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    ScriptNotes notes;
    MotionKey* const head = readMotionKeys(in, "test", &notes);
    EXPECT_EQ(countKeys(head), c.keys) << c.text;
    // No key means a null result, never a head standing alone.
    EXPECT_EQ(head == nullptr, c.keys == 0) << c.text;
    EXPECT_EQ(static_cast<int>(notes.size()), c.notes) << c.text;
    // Some cases yield null, so freeMotionKeys has to accept it.
    freeMotionKeys(head);
  }
}

// delay set angle1 angle2 speed hx hy hz start end life ox oy oz damage sound
FireKey* readOne(const char* record) {
  // Passes no notes, so a dropped record shows only in the result. The caller frees the ring.
  std::istringstream in(record);
  return readFireKeys(in, "test", nullptr);
}

TEST(FireKeys, OneRecordMakesARingOfHeadAndKey) {
  FireKey* const head = readOne("20 123 0 0 4 0 0 0 1 3 100 0.5 0.25 0 10 1\n");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->delay, 0.0f);
  // A digit set of 0 matches no difficulty, so the head never passes for a key that may fire.
  EXPECT_EQ(head->digitSet, 0);
  ASSERT_EQ(ringLength(head), 1);
  const FireKey& key = *head->next;
  // With one key the ring is head, key, head.
  EXPECT_EQ(key.next, head);
  EXPECT_FLOAT_EQ(key.delay, 20.0f);
  EXPECT_EQ(key.digitSet, 123);
  EXPECT_FLOAT_EQ(key.growth, 0.02f);  // (3 - 1) / 100
  EXPECT_FLOAT_EQ(key.offset[0], 0.5f);
  EXPECT_FLOAT_EQ(key.offset[1], 0.25f);
  EXPECT_FLOAT_EQ(key.lifetime, 100.0f);
  EXPECT_EQ(key.sound, 1);
  freeFireKeys(head);
}

TEST(FireKeys, AnglesGiveTheVelocityOrAnAimedShot) {
  struct Case {
    const char* record;
    float aimSpeed;
    float vx, vy, vz;
  };
  const Case cases[] = {
      {"1 1 0 0 4 0 0 0 1 1 10 0 0 0 1 1", 0.0f, 1.0f, 0.0f, 0.0f},     // straight at the ships
      {"1 1 90 0 4 0 0 0 1 1 10 0 0 0 1 1", 0.0f, 0.0f, 1.0f, 0.0f},    // straight up
      {"1 1 180 0 4 0 0 0 1 1 10 0 0 0 1 1", 0.0f, -1.0f, 0.0f, 0.0f},  // away from them
      {"1 1 0 90 4 0 0 0 1 1 10 0 0 0 1 1", 0.0f, 0.0f, 0.0f, 1.0f},    // lifted out of the plane
      {"1 1 999 0 4 0 0 0 1 1 10 0 0 0 1 1", 1.0f, 0.0f, 0.0f, 0.0f},
      {"1 1 999 30 4 0 0 0 1 1 10 0 0 0 1 1", 1.0f, 0.0f, 0.0f, 0.0f},  // angle2 does not matter
      {"1 1 45 999 4 0 0 0 1 1 10 0 0 0 1 1", 1.0f, 0.0f, 0.0f, 0.0f},
  };
  // A speed of 4 in the script becomes 1 in the key, a quarter of it. Angle 0 puts that into x, 90
  // into y, and the second angle turns it towards z. A 999 in either angle leaves the velocity at
  // zero and stores the speed in aimSpeed instead.
  for (const Case& c : cases) {
    FireKey* const head = readOne(c.record);
    ASSERT_NE(head, nullptr);
    const FireKey& key = *head->next;
    EXPECT_FLOAT_EQ(key.aimSpeed, c.aimSpeed) << c.record;
    // Sines and cosines of angles such as 90 or 180 degrees do not come out as exact zeros in
    // floating point, hence the tolerance.
    EXPECT_NEAR(key.velocity[0], c.vx, 1e-5f) << c.record;
    EXPECT_NEAR(key.velocity[1], c.vy, 1e-5f) << c.record;
    EXPECT_NEAR(key.velocity[2], c.vz, 1e-5f) << c.record;
    freeFireKeys(head);
  }
}

TEST(FireKeys, NoLifetimeMeansNoGrowthNotADivisionByZero) {
  FireKey* const head = readOne("1 1 0 0 4 0 0 0 1 3 0 0 0 0 1 1");
  ASSERT_NE(head, nullptr);
  // Growth is (end - start) / lifetime, here (3 - 1) / 0, which would be infinite and spoil the
  // size of the shot.
  EXPECT_EQ(head->next->growth, 0.0f);
  freeFireKeys(head);
}

TEST(FireKeys, TruncatedOrEmptyScripts) {
  EXPECT_EQ(readOne(""), nullptr);
  EXPECT_EQ(readOne("1 1 0 0 4 0 0 0 1 3 100 0 0 0 1"), nullptr);  // fifteen numbers
  EXPECT_EQ(readOne("1 1.5 0 0 4 0 0 0 1 3 100 0 0 0 1 1"), nullptr);  // a point in the digit set
  // A record takes sixteen numbers. This text has thirty-one, one whole record and fifteen left
  // over, so one key remains.
  FireKey* const two = readOne("1 1 0 0 4 0 0 0 1 3 100 0 0 0 1 1 2 2 0 0 4 0 0 0 1 3 100 0 0 0 1");
  EXPECT_EQ(ringLength(two), 1);
  freeFireKeys(two);
}

TEST(EnemyDefinitions, ReadInFileOrderWithTheirOwnScripts) {
  ScriptNotes notes;
  EnemyDef* const defs = readEnemyDefinitions(fixtureFolder(), &notes);
  // 4 is read; 5 (no movement script) and 7 (its script missing) are dropped; 9 is cut short.
  ASSERT_NE(defs, nullptr);
  // Each link is asserted before the references below follow it, so a short list fails here
  // instead of crashing.
  ASSERT_NE(defs->next, nullptr);
  ASSERT_NE(defs->next->next, nullptr);
  EXPECT_EQ(defs->next->next->next, nullptr);
  const EnemyDef& four = *defs;
  const EnemyDef& six = *defs->next;
  const EnemyDef& eight = *defs->next->next;
  EXPECT_EQ(four.id, 4);
  EXPECT_EQ(countKeys(four.moveKeys), 3);
  EXPECT_EQ(countKeys(four.rotateKeys), 1);
  EXPECT_EQ(ringLength(four.fireKeys), 2);
  EXPECT_FLOAT_EQ(four.health, 2.0f);
  EXPECT_FLOAT_EQ(four.ramDamage, 25.0f);
  EXPECT_EQ(four.modelIndex, 1);
  EXPECT_EQ(four.skin, 5);

  // The definition after the dropped one gets its own scripts, not those of 5.
  EXPECT_EQ(six.id, 6);
  EXPECT_EQ(countKeys(six.moveKeys), 1);
  EXPECT_FLOAT_EQ(six.moveKeys->next->x, 999.0f);
  EXPECT_EQ(six.rotateKeys, nullptr);  // enemy2.rot does not exist
  ASSERT_EQ(ringLength(six.fireKeys), 1);
  EXPECT_FLOAT_EQ(six.fireKeys->next->aimSpeed, 1.0f);
  EXPECT_EQ(six.survivesRam, 1);
  EXPECT_FLOAT_EQ(six.size, 1.5f);

  // An empty movement script is read as no keys; the enemy leaves at its first update.
  EXPECT_EQ(eight.id, 8);
  EXPECT_EQ(eight.moveKeys, nullptr);
  EXPECT_EQ(eight.fireKeys, nullptr);
  EXPECT_GE(notes.size(), 4u);
  freeEnemyDefinitions(defs);
}

// The model index is held to the range 0 to 21 as it is read. The smallest 32-bit value becomes 0
// and the largest becomes 21, while 0, 13 and 21 pass unchanged.
TEST(EnemyDefinitions, ModelIndexIsBoundedWhereItIsRead) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("nx2-enemydefs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Enemies");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the reader opens it.
  std::ofstream(dir / "Enemies" / "enemy1.mvm") << "10 -5 0 0 0 0 0\n";
  // id, scripts, health, ram damage, survives, hit and kill score, model, skin, size.
  std::ofstream(dir / "enemydefs.dat") << "4 1 -1 -1 2 25 0 1 10 -2147483648 5 1\n"
                                           "5 1 -1 -1 2 25 0 1 10 2147483647 5 1\n"
                                           "6 1 -1 -1 2 25 0 1 10 0 5 1\n"
                                           "7 1 -1 -1 2 25 0 1 10 21 5 1\n"
                                           "8 1 -1 -1 2 25 0 1 10 13 5 1\n";
  EnemyDef* const defs = readEnemyDefinitions(dir.string(), nullptr);
  // The folder goes before the checks, so a failed assertion cannot leave it behind.
  std::filesystem::remove_all(dir);
  // Each keeps its meaning: no model, the hull, no model, the hull, a mesh.
  const int32_t expected[] = {0, 21, 0, 21, 13};
  int n = 0;
  for (const EnemyDef* def = defs; def; def = def->next, ++n) {
    // A list that is too long must stop here, before expected is read past its end.
    ASSERT_LT(n, 5);
    EXPECT_EQ(def->modelIndex, expected[n]) << "definition " << def->id;
  }
  // Catches a list that is too short, which the loop alone would accept.
  EXPECT_EQ(n, 5);
  freeEnemyDefinitions(defs);
}

TEST(EnemyDefinitions, AMissingFileMeansNoDefinitions) {
  EXPECT_EQ(readEnemyDefinitions(std::string(NX2_FIXTURES) + "/no_such_folder", nullptr), nullptr);
}

// At start-up the game says what the definitions' reader dropped: a few lines for the file.
TEST(EnemyDefinitions, WhatTheStartDropsIsSaid) {
  const std::filesystem::path home = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nx2_enemy_defs_said";
  // The folder name is fixed, so leftovers of an interrupted run are cleared first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // loadEnemyDefinitions takes no path and looks for Levels under the current directory. The link
  // puts the fixtures there, and the messages then show the same relative paths on every machine.
  std::filesystem::create_directory_symlink(fixtureFolder(), dir / "Levels");
  std::filesystem::current_path(dir);
  EnemyDef* const saved = enemyMng.defs;
  // Forgotten before and after, so that the text does not depend on which tests ran earlier and
  // nothing carries over to later ones.
  forgetSaidScriptNotes();
  testing::internal::CaptureStderr();
  loadEnemyDefinitions();
  const std::string said = testing::internal::GetCapturedStderr();
  // The definitions loaded here are freed, and the earlier pointer goes back into the global
  // manager.
  freeEnemyDefinitions(enemyMng.defs);
  enemyMng.defs = saved;
  forgetSaidScriptNotes();
  std::filesystem::current_path(home);
  // remove_all deletes the link itself and does not follow it, so the fixture folder stays.
  std::filesystem::remove_all(dir);
  // Compared only once the globals, the directory and the folder are restored, so a failure leaves
  // nothing changed. Three faults are spelled out and a single line stands for the rest.
  EXPECT_EQ(said,
            "nyxarion2: Levels/enemydefs.dat:2: definition 5 has no movement script: it is dropped\n"
            "nyxarion2: Levels/enemydefs.dat:3: definition 6: its rotation script \"Levels/Enemies/enemy2.rot\" does "
            "not open\n"
            "nyxarion2: Levels/enemydefs.dat:4: definition 7: its movement script \"Levels/Enemies/enemy9.mvm\" does "
            "not open\n"
            "nyxarion2: Levels/enemydefs.dat has more such faults; they are not shown\n");
}

// Whatever bytes a script holds, the readers return a well-formed list.
TEST(EnemyDefinitions, ArbitraryBytesNeverBreakTheReaders) {
  // The fixed seed gives the same 2000 texts on each run, so a failure can be repeated.
  seedRandom(7);
  // Mostly characters that numbers are made of, so that some texts get past the first field.
  const char alphabet[] = "0123456789 .-+eE\n\tx9";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = randomValue() % 200;
    for (int i = 0; i < length; ++i) {
      const int r = randomValue();
      // A multiple of 7 gives a raw byte, anything else a character of the alphabet: 14 gives byte
      // 14, 31 gives index 11, the point. The - 1 leaves out the string's closing null.
      text.push_back(r % 7 == 0 ? static_cast<char>(r % 256) : alphabet[r % (sizeof(alphabet) - 1)]);
    }
    std::istringstream moves(text);
    MotionKey* const keys = readMotionKeys(moves, "fuzz", nullptr);
    for (const MotionKey* k = keys; k; k = k->next) ASSERT_TRUE(std::isfinite(k->duration) && std::isfinite(k->x));
    freeMotionKeys(keys);
    std::istringstream fires(text);
    FireKey* const ring = readFireKeys(fires, "fuzz", nullptr);
    if (ring) {
      // Starts behind the head and stops on reaching it. A null ring has no next to follow, hence
      // the check above.
      for (const FireKey* k = ring->next; k != ring; k = k->next) {
        ASSERT_TRUE(std::isfinite(k->growth));
        ASSERT_TRUE(std::isfinite(k->velocity[0]) && std::isfinite(k->velocity[1]) && std::isfinite(k->velocity[2]));
      }
    }
    freeFireKeys(ring);
  }
}

}  // namespace
