// Two copies of the game in one folder, as two processes over the library,
// their saves crossing: one copy saves on a disk that takes most of a second
// a flush, and the other ends its initials entry and quits while that save is
// on its way. Neither loses its row, whichever of them started first, and
// whether or not the quick one's save had the folder's lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/high_scores.h"
#include "score_fixture.h"
#include "tests/platform/system/names_swap.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One copy started: its process, and its name for the marker files.
struct Copy {
  const char* name;
  const char* score;
  int32_t letter;
  bool slowDisk;
  bool noLocks = false;  // on a file system where no flock holds
  int lockWaitMs = 0;    // 0: the game's own wait
  int flushMs = 400;     // what the slow disk adds to each flush
  bool stopAtRename = false;  // stops itself just before its first rename onto the score file
  pid_t pid = -1;
};

void start(Copy& copy, const fs::path& folder) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::string preload;
  if (copy.slowDisk) preload = NX2_SLOW_FSYNC_LIBRARY;
  if (copy.noLocks) preload += std::string(preload.empty() ? "" : ":") + NX2_NO_FLOCK_LIBRARY;
  if (copy.stopAtRename) preload += std::string(preload.empty() ? "" : ":") + NX2_STOP_AT_RENAME_LIBRARY;
  if (!preload.empty()) {
    env.push_back("LD_PRELOAD=" + preload);
    env.push_back("SLOW_FSYNC_MS=" + std::to_string(copy.flushMs));
    // A sanitized build's copy: its runtime then comes second, which it allows.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0");
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string letter = std::to_string(copy.letter), where = folder.string();
  const std::string wait = std::to_string(copy.lockWaitMs);
  const char* const argv[] = {NX2_SCORE_COPY, where.c_str(), copy.name,  copy.score, letter.c_str(),
                              copy.lockWaitMs > 0 ? wait.c_str() : nullptr, nullptr};
  ASSERT_EQ(::posix_spawn(&copy.pid, NX2_SCORE_COPY, nullptr, nullptr, const_cast<char* const*>(argv), envp.data()),
            0);
}

bool waitFor(const fs::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

int exitStatus(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// How many rows of table 0 in the file bear these initials.
int rowsOf(int32_t letter) {
  int count = 0;
  for (const HiScoreEntry& e : highScores[0].entries)
    if (e.letters[0] == letter && e.letters[1] == letter && e.letters[2] == letter) ++count;
  return count;
}

// The file holds both copies' rows, the slow copy's 500 above the other's 400.
void expectBothRows(const char* quickRow) {
  ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  EXPECT_EQ(rowsOf(19), 1) << "the slow copy's row";
  EXPECT_EQ(rowsOf(17), 1) << quickRow;
  EXPECT_EQ(highScores[0].entries[0].score, 500);
  EXPECT_EQ(highScores[0].entries[1].score, 400);
}

}  // namespace

using TwoCopies = ScoreFolderTest;

TEST_F(TwoCopies, NeitherLosesARowWhenTheCopyThatQuitsDoesSoInsideTheOthersSave) {
  for (const bool slowFirst : {true, false}) {
    SCOPED_TRACE(slowFirst ? "the slow copy started first" : "the slow copy started second");
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    fillDefaultHighScores();
    ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
    Copy slow{"slow", "500", 19, true}, quick{"quick", "400", 17, false};
    Copy& first = slowFirst ? slow : quick;
    Copy& second = slowFirst ? quick : slow;
    for (Copy* copy : {&first, &second}) {
      start(*copy, dir);
      ASSERT_TRUE(waitFor(dir / (std::string(copy->name) + ".loaded"))) << copy->name << " did not start";
    }
    // The slow copy's entry save: between its read of the file and its
    // rename, the temporary it writes is there.
    std::ofstream(dir / "slow.go").put('\n');
    ASSERT_TRUE(waitFor(dir / (std::string(kHighScoreFileName) + ".tmp" + std::to_string(slow.pid))));
    // The other copy ends its entry and quits meanwhile.
    std::ofstream(dir / "quick.go").put('\n');
    EXPECT_EQ(exitStatus(quick.pid), 0);
    EXPECT_EQ(exitStatus(slow.pid), 0);

    expectBothRows("the row of the copy that quit inside the other's save");
    EXPECT_EQ(highScores[0].entries[2].score, 0);
  }
}

// The quick copy's save goes ahead without the lock: the slow copy is
// stopped (Ctrl-Z, a debugger) inside its save, holding the lock, or the
// file system keeps no flock. When the slow copy's save goes on, the file
// it read is no longer there: it merges with the quick copy's instead of
// putting its read back over that row.
TEST_F(TwoCopies, NeitherLosesARowWhenASaveGoesAheadWithoutTheLock) {
  struct Case {
    const char* what;
    bool stopSlowCopy;
    bool noLocks;
  };
  const Case cases[] = {
      {"the slow copy stopped inside its save", true, false},
      {"a file system where no flock holds", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    fillDefaultHighScores();
    ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
    Copy slow{"slow", "500", 19, true, c.noLocks, 0, 200}, quick{"quick", "400", 17, false, c.noLocks, 200};
    for (Copy* copy : {&slow, &quick}) {
      start(*copy, dir);
      ASSERT_TRUE(waitFor(dir / (std::string(copy->name) + ".loaded"))) << copy->name << " did not start";
    }
    std::ofstream(dir / "slow.go").put('\n');
    ASSERT_TRUE(waitFor(dir / (std::string(kHighScoreFileName) + ".tmp" + std::to_string(slow.pid))));
    if (c.stopSlowCopy) {
      ASSERT_EQ(::kill(slow.pid, SIGSTOP), 0);
    }
    std::ofstream(dir / "quick.go").put('\n');
    EXPECT_EQ(exitStatus(quick.pid), 0);
    if (c.stopSlowCopy) {
      ASSERT_EQ(::kill(slow.pid, SIGCONT), 0);
    }
    EXPECT_EQ(exitStatus(slow.pid), 0);

    expectBothRows("the row saved inside the slow copy's save");
  }
}

// A copy stopped after its last look at the file, just before its rename
// onto it (a process preempted there, a file system slow at names), while
// the other ends its entry and quits: without the lock, or with the stopped
// copy holding it longer than the other waits. Where the names swap, the
// stopped copy's rename takes the other's file out of place, and that file
// is merged with, not written over.
TEST_F(TwoCopies, NeitherLosesARowWhenASaveIsStoppedJustBeforeItsRename) {
  if (!namesSwap(dir)) GTEST_SKIP() << "this file system cannot swap two names in one step";
  for (const bool noLocks : {true, false}) {
    SCOPED_TRACE(noLocks ? "a file system where no flock holds" : "the stopped copy holding the lock");
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    fillDefaultHighScores();
    ASSERT_TRUE(saveHighScoresTo(kHighScoreFileName));
    Copy slow{"slow", "500", 19, false, noLocks}, quick{"quick", "400", 17, false, noLocks, 200};
    slow.stopAtRename = true;
    for (Copy* copy : {&slow, &quick}) {
      start(*copy, dir);
      ASSERT_TRUE(waitFor(dir / (std::string(copy->name) + ".loaded"))) << copy->name << " did not start";
    }
    std::ofstream(dir / "slow.go").put('\n');
    int status = 0;
    ASSERT_EQ(::waitpid(slow.pid, &status, WUNTRACED), slow.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the slow copy ended before its rename";
    std::ofstream(dir / "quick.go").put('\n');
    EXPECT_EQ(exitStatus(quick.pid), 0);
    ASSERT_EQ(::kill(slow.pid, SIGCONT), 0);
    EXPECT_EQ(exitStatus(slow.pid), 0);

    expectBothRows("the row saved while the other copy was stopped before its rename");
  }
}
