// The Mission level scripts, run headless against the real spawner: what a
// file names appears when it says, long waits become squads, the area ends
// when the script is done and the screen is clear, and the shipped levels
// are playable areas.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "tests/world/enemy_world.h"
#include "world/powerups.h"
#include "world/spawner.h"
#include "world/stages.h"

namespace {

const std::string kLevels = std::string(NX2_FIXTURES) + "/../../Levels";

// One enemy that appeared: the frame, its kind (1 A, 2 B, 3 C, 4 custom) and health.
struct Spawn {
  int frame;
  int kind;
  float health;
};

// Enemies already counted carry this kill score; this harness kills by hand
// and never scores, so the mark changes nothing else.
constexpr float kSeenMark = -12345.0f;

int kindOf(const GameObj* obj) {
  if (dynamic_cast<const EnemyA*>(obj)) return 1;
  if (dynamic_cast<const EnemyB*>(obj)) return 2;
  if (dynamic_cast<const EnemyC*>(obj)) return 3;
  return 4;
}

class LevelScript : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    gameMode = GM_MISSION;
    level = 1;
    stageNumber = 1;
    killCount = 0;
    savedDefs = enemyMng.defs;
    enemyMng.defs = readEnemyDefinitions(kLevels, nullptr);
    script = std::filesystem::temp_directory_path() / (std::string("nx2-level-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat");
  }
  void TearDown() override {
    closeLevelScript();
    levelScriptActive = 0;
    clearObjList(powerUps, powerUps);
    freeEnemyDefinitions(enemyMng.defs);
    enemyMng.defs = savedDefs;
    std::filesystem::remove(script);
    EnemyWorld::TearDown();
  }

  void open(const std::string& text) {
    std::ofstream(script) << text;
    openPath(script.string());
  }
  void openPath(const std::string& path) {
    levelScriptActive = openLevelScript(path.c_str()) ? 1 : 0;
    ASSERT_EQ(levelScriptActive, 1) << path;
  }

  // One frame of play: the enemy step, then, like a player who shoots
  // everything, kills what has come `killX` far in.
  void frame(float killX = -100.0f) {
    updateEnemies();
    ++frames;
    for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
      auto* const enemy = static_cast<EnemyObj*>(obj);
      if (enemy->killScore != kSeenMark) {
        spawns.insert(spawns.begin() + static_cast<long>(firstOfFrame), {frames, kindOf(obj), enemy->health});
        enemy->killScore = kSeenMark;
      }
      if (enemy->alive == 1 && enemy->x < killX) enemy->alive = 2;
    }
    firstOfFrame = spawns.size();
    clearObjList(powerUps, powerUps);
  }
  bool quotaMet() const { return killCount >= kStageKills * level; }

  EnemyDef* savedDefs = nullptr;
  std::filesystem::path script;
  std::vector<Spawn> spawns;  // in the order they appeared
  size_t firstOfFrame = 0;
  int frames = 0;
};

TEST_F(LevelScript, RecordsSpawnOnTheirTimersWhateverTheirOrder) {
  // The timer counts down before it is read, so the first record comes in frame 1.
  open("30 123 1 3 2.5 1 0 0\n"      // frame 1: EnemyA
       "0 3 2 1 0 1 0 1 1\n"         // Veteran only: nothing on Pilot, yet its delay counts
       "20 23 3 2 1 1 1 1\n"         // frame 30: EnemyC
       "0 123 7 17 1 0\n"            // frame 50: a custom enemy ...
       "0 123 99 17 1 0\n"           // ... no definition 99: nothing
       "0 1 1 1 0 1 0 0\n"           // Training only
       "10 123 2 1 1 1 0 1 1\n");    // frame 50: EnemyB
  frame();
  ASSERT_EQ(spawns.size(), 1u);
  const auto* a = static_cast<const EnemyA*>(enemyMng.enemies);
  EXPECT_EQ(a->modelVariant, 2);
  EXPECT_FLOAT_EQ(a->y, 2.5f);
  EXPECT_FLOAT_EQ(a->speed, 0.245f);
  EXPECT_FLOAT_EQ(a->vy, 0.0f);
  while (frames < 60) frame();
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {30, 3}, {50, 4}, {50, 2}};
  ASSERT_EQ(spawns.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(spawns[i].frame, expected[i].first) << "spawn " << i;
    EXPECT_EQ(spawns[i].kind, expected[i].second) << "spawn " << i;
  }
  // The EnemyC of pattern 1 approaches at 1 * 0.045 and rushes at 1 * 0.25.
  for (const GameObj* obj = enemyMng.enemies; obj; obj = obj->next)
    if (const auto* c = dynamic_cast<const EnemyC*>(obj)) {
      EXPECT_FLOAT_EQ(c->speed, 0.045f);
      EXPECT_FLOAT_EQ(c->secondSpeed, 0.25f);
    }

  // The script is done, but the area waits for the screen to clear.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FALSE(quotaMet());
  EXPECT_NE(enemyMng.enemies, nullptr);
  while (!quotaMet() && frames < 3000) frame(6.0f);
  EXPECT_TRUE(quotaMet());
  EXPECT_EQ(enemyMng.enemies, nullptr);
}

TEST_F(LevelScript, IdleOutsidePlayAndWhileABossOrSquadIsOut) {
  open("10 123 1 1 0 1 0 0\n10 123 1 1 0 1 0 0\n");
  struct Case {
    int32_t state, mode, boss, squad;
  };
  for (const Case c : {Case{GS_STAGE_INTRO, GM_MISSION, BS_NONE, 0}, Case{GS_PLAYING, GM_ENHANCED, BS_NONE, 0},
                       Case{GS_PLAYING, GM_MISSION, BS_REQUESTED, 0}, Case{GS_PLAYING, GM_MISSION, BS_NONE, 2}}) {
    gameState = c.state;
    gameMode = c.mode;
    enemyMng.boss->state = c.boss;
    enemyMng.squadCount = c.squad;
    enemyMng.spawnTimer = 0.0f;
    spawnLevelFileEnemies();
    EXPECT_EQ(enemyMng.enemies, nullptr) << "state " << c.state << " mode " << c.mode << " boss " << c.boss;
  }
  enemyMng.squadCount = 0;
  enemyMng.boss->state = BS_NONE;
  gameMode = GM_MISSION;
  gameState = GS_PLAYING;
  // Once the quota is met no record is read, though the file has more.
  killCount = kStageKills;
  spawnLevelFileEnemies();
  EXPECT_EQ(enemyMng.enemies, nullptr);
  killCount = 0;
  spawnLevelFileEnemies();
  EXPECT_EQ(countList(enemyMng.enemies), 1);
}

TEST_F(LevelScript, ARecordCutShortOrMisreadIsDroppedWholeAndEndsTheScript) {
  struct Case {
    const char* text;
    int records;    // read whole before the end
    size_t notes;   // what the linter is told
  };
  const Case cases[] = {
      {"30 123 1 3 2.5 1 0 0\n\n", 1, 0},           // a trailing newline is no record
      {"30 123 1 3 2.5 1 0 0", 1, 0},               // nor is a missing one
      {"30 123 1 3 2.5 1 0 0\n40 123 1 3 2.5", 1, 1},  // cut short by the end
      {"30 123 1 3 2.5 1 0 zero\n", 0, 1},          // text in a record
      {"30 123 1 1.5 2.5 1 0 0\n", 0, 1},           // a variant is a whole number
      {"30 123 5 17 1 0 10 123 1 1 0 1 0 0", 2, 0},  // a custom record has three fields
      {"-1 123 0 0 0\n", 1, 0},                     // type 0: variant and y only
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    ScriptReader reader(in);
    ScriptNotes notes;
    LevelFileRecord record;
    int read = 0;
    LevelReadResult result;
    while ((result = readLevelRecord(reader, record, "test", read + 1, &notes)) == LR_READ) ++read;
    EXPECT_EQ(read, c.records) << c.text;
    EXPECT_EQ(notes.size(), c.notes) << c.text;
    EXPECT_EQ(result, c.notes ? LR_STOPPED : LR_END) << c.text;
  }

  // In play, the half record touches nothing: no spawn and no delay, and the
  // area ends as at the end of the file.
  open("30 123 1 3 2.5 1 0");
  frame();
  EXPECT_EQ(enemyMng.enemies, nullptr);
  EXPECT_FLOAT_EQ(enemyMng.spawnTimer, -1.0f);
  EXPECT_TRUE(quotaMet());
}

// A decimal where a whole number belongs ends the script at its record. Play
// says so on standard error in the linter's words, once however many runs
// read the file, and the area goes on to its end without the rest.
TEST_F(LevelScript, ADamagedRecordIsSaidOnceInTheLintersWords) {
  forgetSaidScriptNotes();
  const std::string text = "30 123 1 3 2.5 1 0 0\n40 123 1 -1e30 2.5 1 0 0\n50 123 1 3 2.5 1 0 0\n";
  const std::string line = "nyxarion2: " + script.string() +
                           ":2: \"-1e30\" is not a whole number (variant of record 2); the record is dropped and the rest "
                           "of the file is not read\n";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    clearEnemyLists(enemyMng);
    spawns.clear();
    firstOfFrame = 0;
    frames = 0;
    killCount = 0;
    enemyMng.spawnTimer = 0.0f;
    testing::internal::CaptureStderr();
    open(text);
    while (!quotaMet() && frames < 2000) frame(4.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), run == 1 ? line : "");
    EXPECT_TRUE(quotaMet());
    EXPECT_EQ(spawns.size(), 1u);
  }
  forgetSaidScriptNotes();
}

TEST_F(LevelScript, LongWaitsOnAnEmptyScreenBecomeASquad) {
  open("0 123 0 0 0\n185 123 0 0 0\n10 123 1 1 0 1 0 0\n");
  frame();
  EXPECT_EQ(enemyMng.squadKind, SQ_ENEMY_A);
  EXPECT_EQ(enemyMng.squadCount, 7);
  // The squad's timer starts in the same frame, so its first member comes after the lead.
  EXPECT_NEAR(enemyMng.spawnTimer, 185.0f - 1.0f - 60.0f - 70.0f + 1.0f - 1.0f, 1e-4f);
  // The random spawner sends the squad while the script waits for it.
  while (enemyMng.squadCount > 0 && frames < 400) frame();
  EXPECT_EQ(countList(enemyMng.enemies), 7);
  EXPECT_EQ(spawns.size(), 7u);

  // A wait far beyond what subtracting the spacing could count down still
  // ends within the frame.
  clearEnemyLists(enemyMng);
  enemyMng.spawnTimer = 0.0f;
  open("1e30 123 0 0 0\n10 123 1 1 0 1 0 0\n");
  frame();
  EXPECT_EQ(enemyMng.squadCount, std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(std::isfinite(enemyMng.spawnTimer));
}

TEST_F(LevelScript, AMissingFileLeavesTheAreaToTheRandomSpawner) {
  EXPECT_FALSE(openLevelScript((kLevels + "/level99.dat").c_str()));
  EXPECT_FALSE(levelFile.is_open());
  levelScriptActive = 0;
  for (int i = 0; i < 300; ++i) frame();
  EXPECT_FALSE(spawns.empty()) << "the random spawner fills the area";
}

// The shipped areas: 60 to 120 s on Pilot, more to fight the harder the
// difficulty and the later the area, ended by the script on every
// difficulty, and on even levels followed by the boss with nothing else.
TEST_F(LevelScript, TheShippedAreasArePlayable) {
  float lastPilotHealth = 0.0f;
  for (int32_t n = 1; n <= 8; ++n) {
    float health[3] = {};
    size_t count[3] = {};
    for (int32_t d = DIFF_TRAINING; d <= DIFF_VETERAN; ++d) {
      SCOPED_TRACE("level " + std::to_string(n) + " difficulty " + std::to_string(d));
      clearEnemyLists(enemyMng);
      spawns.clear();
      firstOfFrame = 0;
      frames = 0;
      difficulty = d;
      level = stageNumber = n;
      killCount = kStageKills * (n - 1);
      enemyMng.spawnTimer = 0.0f;
      enemyMng.boss->state = BS_NONE;
      gameState = GS_PLAYING;
      openPath(kLevels + "/level" + std::to_string(n) + ".dat");
      while (!quotaMet() && frames < 10000) frame(4.0f);
      ASSERT_TRUE(quotaMet());
      count[d] = spawns.size();
      for (const Spawn& s : spawns) health[d] += s.health;
      if (d == DIFF_PILOT) {
        EXPECT_GE(frames, 60 * 60);
        EXPECT_LE(frames, 120 * 60);
      }
      if (n % 2 == 0) {
        checkStageEnd();
        EXPECT_EQ(enemyMng.boss->state, BS_REQUESTED);
        const size_t before = spawns.size();
        for (int i = 0; i < 600; ++i) frame();
        EXPECT_EQ(spawns.size(), before) << "nothing but the boss comes";
        EXPECT_EQ(gameState, GS_PLAYING);
      }
      closeLevelScript();
    }
    EXPECT_LT(count[DIFF_TRAINING], count[DIFF_PILOT]) << "level " << n;
    EXPECT_LT(count[DIFF_PILOT], count[DIFF_VETERAN]) << "level " << n;
    EXPECT_GT(health[DIFF_PILOT], lastPilotHealth) << "level " << n << " is no harder than the one before";
    lastPilotHealth = health[DIFF_PILOT];
  }
}

}  // namespace
