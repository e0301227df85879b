// What a save replaces: the file's permissions and the links that lead to it
// stay as the player set them, and temporaries of killed saves do not pile up.
#include "platform/system/sys_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/platform/system/names_swap.h"
#include "tests/platform/system/pipe_wait_breaker.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nx2-sysfile-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "game");
    fs::create_directories(dir / "elsewhere");
  }
  void TearDown() override { fs::remove_all(dir); }

  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    return whole.str();
  }
  static unsigned modeOf(const fs::path& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
  // A process number that was in use a moment ago and is no more.
  static pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }
  fs::path dir;
};

// A socket bound at `path`, for as long as the test lasts. A socket's name
// holds at most 107 bytes, which a long temporary folder and test name pass,
// so it is bound by its bare name from inside its folder.
class BoundSocket {
 public:
  explicit BoundSocket(const fs::path& path) : fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.filename().string();
    if (name.size() >= sizeof address.sun_path) {
      ADD_FAILURE() << "too long a name for a socket: " << name;
      return;
    }
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    const fs::path previous = fs::current_path();
    fs::current_path(path.parent_path());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    fs::current_path(previous);
  }
  ~BoundSocket() { ::close(fd); }

 private:
  const int fd;
};

class ReadFile : public ReplaceFile {};

TEST_F(ReplaceFile, KeepsTheOldFilesPermissions) {
  const fs::path file = dir / "game" / "nx2config.cfg";
  for (const unsigned mode : {0600u, 0640u, 0664u, 0444u}) {
    SCOPED_TRACE(mode);
    write(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(sysReplaceFile(file.c_str(), "new"));
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(modeOf(file), mode);
    fs::remove(file);
  }
  // A new file has the permissions the umask leaves.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(sysReplaceFile(file.c_str(), "first"));
  ::umask(mask);
  EXPECT_EQ(modeOf(file), 0644u);
}

TEST_F(ReplaceFile, WritesThroughALinkToTheFileItLeadsTo) {
  const fs::path target = dir / "elsewhere" / "scores.dat";
  const fs::path middle = dir / "elsewhere" / "middle.dat";
  const fs::path link = dir / "game" / "nx2hiscores.dat";
  struct Case {
    const char* name;
    std::string linkText;  // what the link in the game folder holds
    bool chain;            // through a second link beside the file
    bool fileExists;
  };
  const Case cases[] = {
      {"absolute link", target.string(), false, true},
      {"relative link", "../elsewhere/scores.dat", false, true},
      {"a link to a link", "../elsewhere/middle.dat", true, true},
      {"a link to a file not made yet", "../elsewhere/scores.dat", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(link);
    fs::remove(middle);
    fs::remove(target);
    if (c.fileExists) {
      write(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    }
    if (c.chain) fs::create_symlink("scores.dat", middle);
    fs::create_symlink(c.linkText, link);
    ASSERT_TRUE(sysReplaceFile(link.c_str(), "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link).string(), c.linkText);
    if (c.chain) {
      EXPECT_TRUE(fs::is_symlink(middle));
    }
    EXPECT_EQ(read(target), "new");
    if (c.fileExists) {
      EXPECT_EQ(modeOf(target), 0600u);
    }
    for (const fs::path& folder : {dir / "game", dir / "elsewhere"})
      for (const fs::directory_entry& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST_F(ReplaceFile, ALoopOfLinksIsAFailedSave) {
  const fs::path a = dir / "game" / "a", b = dir / "game" / "b";
  fs::create_symlink("b", a);
  fs::create_symlink("a", b);
  EXPECT_FALSE(sysReplaceFile(a.c_str(), "new"));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(fs::is_symlink(a));
}

TEST_F(ReplaceFile, StaleTemporariesOfGoneProcessesAreRemoved) {
  const fs::path game = dir / "game";
  const std::string file = (game / "nx2config.cfg").string();
  const std::string gone = file + ".tmp" + std::to_string(goneProcess());
  const std::string own = sysReplacementName(file.c_str());  // an earlier process of this number
  const std::string running = file + ".tmp" + std::to_string(::getppid());
  const std::string otherFile = (game / "nx2hiscores.dat.tmp").string() + std::to_string(goneProcess());
  const std::string notANumber = file + ".tmp12x";
  const std::string bare = file + ".tmp";
  // A merged save's second temporary, of a gone process, of this number and of a running one.
  const std::string goneSecond = gone + "-2", ownSecond = own + "-2", runningSecond = running + "-2";
  for (const std::string& name :
       {gone, own, running, otherFile, notANumber, bare, goneSecond, ownSecond, runningSecond})
    write(name, "part");
  write(file, "whole");

  sysRemoveStaleReplacements(file.c_str());
  for (const std::string& removed : {gone, own, goneSecond, ownSecond}) EXPECT_FALSE(fs::exists(removed)) << removed;
  for (const std::string& live : {running, runningSecond})
    EXPECT_TRUE(fs::exists(live)) << "a save of a running game";
  for (const std::string& kept : {otherFile, notANumber, bare}) EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_EQ(read(file), "whole");

  // Through a link, the temporaries lie beside the file it leads to.
  const fs::path target = dir / "elsewhere" / "nx2hiscores.dat";
  const std::string linked = target.string() + ".tmp" + std::to_string(goneProcess());
  write(linked, "part");
  fs::create_symlink(target, game / "nx2hiscores.dat");
  sysRemoveStaleReplacements((game / "nx2hiscores.dat").c_str());
  EXPECT_FALSE(fs::exists(linked));
}

// Only a regular file is read. Anything else is named, not taken for a
// missing file, and not written over; a pipe never holds the reader up.
TEST_F(ReadFile, OnlyARegularFileIsReadOrReplaced) {
  const fs::path file = dir / "game" / "nx2hiscores.dat";
  const fs::path kept = dir / "elsewhere" / "scores.dat";
  write(kept, "rows");
  struct Case {
    const char* what;
    const char* reason;  // none: the file is read
    std::function<void()> make;
    bool ours;  // made here, so a save may be tried on it
  };
  std::unique_ptr<BoundSocket> socket;
  const Case cases[] = {
      {"a named pipe", "it is a named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, true},
      {"a link to /dev/null", "it is a device", [&] { fs::create_symlink("/dev/null", file); }, false},
      {"a link to /dev/zero", "it is a device", [&] { fs::create_symlink("/dev/zero", file); }, false},
      {"a socket", "it is a socket", [&] { socket = std::make_unique<BoundSocket>(file); }, true},
      {"a directory", "it is a directory", [&] { fs::create_directory(file); }, true},
      {"a link to a regular file", nullptr, [&] { fs::create_symlink(kept, file); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file);
    socket.reset();
    c.make();
    const fs::file_type before = fs::symlink_status(file).type();
    std::string bytes, reason;
    SysFileRead read;
    {
      const PipeWaitBreaker breaker({file.string()});
      read = sysReadFile(file.c_str(), bytes, reason, 64);
    }
    if (!c.reason) {
      EXPECT_EQ(read, SF_READ);
      EXPECT_EQ(bytes, "rows");
      continue;
    }
    EXPECT_EQ(read, SF_UNREADABLE);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(bytes, "");
    if (!c.ours) continue;
    EXPECT_FALSE(sysReplaceFile(file.c_str(), "new"));
    EXPECT_EQ(fs::symlink_status(file).type(), before) << "left in its place";
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "game"))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

// A save's temporary is always a new file: what is already at its name is
// never followed or written into. A link planted there cannot lead the bytes
// out of the folder, and a hard link cannot carry them into another file.
TEST_F(ReplaceFile, NothingAtTheTemporarysNameIsFollowedOrWrittenInto) {
  const fs::path file = dir / "game" / "nx2config.cfg";
  const fs::path outside = dir / "elsewhere" / "victim.txt";
  const std::string temp = sysReplacementName(file.c_str());
  struct Case {
    const char* what;
    std::function<void()> plant;
    bool saved;  // else the save fails and the file stays as it was
  };
  const Case cases[] = {
      {"a link to a file outside", [&] { fs::create_symlink(outside, temp); }, true},
      {"a link to a file not made yet", [&] {
         fs::remove(outside);
         fs::create_symlink(outside, temp);
       }, true},
      {"a hard link to a file outside", [&] { fs::create_hard_link(outside, temp); }, true},
      {"a leftover of an earlier process", [&] { write(temp, "a longer part of an earlier save"); }, true},
      {"a directory", [&] { fs::create_directories(fs::path(temp) / "inside"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "game");
    fs::create_directory(dir / "game");
    write(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    write(outside, "outside");
    ASSERT_EQ(::chmod(outside.c_str(), 0666), 0);
    c.plant();
    const bool outsideThere = fs::exists(outside);
    errno = 0;
    std::string failedPath = "(none)";
    EXPECT_EQ(sysReplaceFile(file.c_str(), "new", &failedPath), c.saved);
    EXPECT_EQ(read(file), c.saved ? "new" : "old");
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_EQ(fs::exists(outside), outsideThere);
    if (outsideThere) {
      EXPECT_EQ(read(outside), "outside");
      EXPECT_EQ(modeOf(outside), 0666u);
    }
    if (c.saved) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(temp))) << "no temporary is left";
    } else {
      EXPECT_EQ(errno, EISDIR);
      EXPECT_EQ(failedPath, temp) << "the name that failed";
      EXPECT_TRUE(fs::is_directory(fs::path(temp) / "inside")) << "a directory is never removed";
    }
  }
}

// One save at a time of a file, among processes: a second waits for the
// first, as long as it was told to; a file reached through a link is locked
// where the link leads.
TEST_F(ReplaceFile, ASaveLockKeepsOtherProcessesWaitingABoundedTime) {
  const fs::path target = dir / "elsewhere" / "nx2hiscores.dat", link = dir / "game" / "nx2hiscores.dat";
  fs::create_symlink(target, link);
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    ::close(release[1]);
    std::string reason;
    SysSaveLock* const lock = sysLockForSave(target.c_str(), 0, reason);
    char byte = lock ? 'y' : 'n';
    if (::write(held[1], &byte, 1) != 1) ::_exit(1);
    (void)::read(release[0], &byte, 1);  // until the test closes its end
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(held[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y') << "the other process took no lock";

  std::string reason;
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(sysLockForSave(link.c_str(), 300, reason), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(300));
  EXPECT_NE(reason.find("another process held it"), std::string::npos) << reason;
  // Another folder is not held.
  SysSaveLock* lock = sysLockForSave((dir / "game" / "nx2config.cfg").c_str(), 0, reason);
  EXPECT_NE(lock, nullptr) << reason;
  sysUnlockSave(lock);

  // Once the other process has ended, the lock is had at once.
  ::close(release[1]);
  ::waitpid(other, nullptr, 0);
  lock = sysLockForSave(link.c_str(), 2000, reason);
  EXPECT_NE(lock, nullptr) << reason;
  sysUnlockSave(lock);
  for (const int fd : {held[0], held[1], release[0]}) ::close(fd);
}

// A save that merges with the file writes over no other process's save. One
// saved since the read (renamed into place, written into, rewritten in place
// to the same length, made where there was none, removed) is left as that
// process saved it; or, where the names swap, it is kept aside once the new
// file is in place, and goes once a file merged with it takes the new one's
// place; given back, it is in place again. Nothing is left beside the file.
TEST_F(ReplaceFile, ASaveGivesWayToAFileSavedSinceItsRead) {
  const fs::path file = dir / "game" / "nx2hiscores.dat";
  const fs::path link = dir / "elsewhere" / "link.dat";
  // Run once as the file system is, and once with the swap refused (see no_rename_swap.c).
  const bool swaps = namesSwap(dir / "game");
  RecordProperty("names_swap", swaps ? "yes" : "no");
  struct Case {
    const char* name;
    bool existsAtRead;
    std::function<void()> meanwhile;
    SysReplace expected;  // where the names swap: SR_KEPT in place of SR_CHANGED, when a file is there
  };
  const Case cases[] = {
      {"unchanged", true, [] {}, SR_REPLACED},
      {"still missing", false, [] {}, SR_REPLACED},
      {"renamed over by another save", true,
       [&] {
         write(dir / "game" / "other.tmp", "theirs");
         fs::rename(dir / "game" / "other.tmp", file);
       },
       SR_CHANGED},
      {"written into", true, [&] { std::ofstream(file, std::ios::app) << " and more"; }, SR_CHANGED},
      // The file system's clock may tick coarsely: the rewrite comes a tick later.
      {"rewritten in place to the same length", true,
       [&] {
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         std::ofstream(file, std::ios::in | std::ios::out | std::ios::binary) << "ours as REAM";
       },
       SR_CHANGED},
      {"made where there was none", false, [&] { write(file, "theirs"); }, SR_CHANGED},
      {"removed", true, [&] { fs::remove(file); }, SR_CHANGED},
  };
  const auto noTemporaries = [&] {
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "game"))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  };
  for (const bool throughLink : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (throughLink ? ", through a link" : ""));
      fs::remove(file);
      fs::remove(link);
      if (throughLink) fs::create_symlink(file, link);
      const fs::path saved = throughLink ? link : file;
      if (c.existsAtRead) write(file, "ours as read");
      std::string bytes, reason;
      SysFileStamp stamp;
      const SysFileRead found = sysReadFile(saved.c_str(), bytes, reason, SIZE_MAX, &stamp);
      ASSERT_EQ(found, c.existsAtRead ? SF_READ : SF_MISSING) << reason;
      EXPECT_EQ(stamp.present, c.existsAtRead);
      c.meanwhile();
      const std::string theirs = fs::exists(file) ? read(file) : "(none)";
      const SysReplace expected = swaps && c.expected == SR_CHANGED && c.existsAtRead && fs::exists(file)
                                      ? SR_KEPT
                                      : c.expected;
      SysMergeRound round;
      EXPECT_EQ(sysReplaceFileIfUnchanged(saved.c_str(), "ours merged", stamp, round), expected);
      if (expected == SR_KEPT) {
        EXPECT_EQ(read(file), "ours merged");
        ASSERT_FALSE(round.kept.empty());
        EXPECT_EQ(read(round.kept), theirs);
        if (throughLink) {
          sysGiveBackKept(saved.c_str(), round);
          EXPECT_EQ(read(file), theirs) << "given back";
        } else {
          ASSERT_EQ(sysReadFile(round.kept.c_str(), bytes, reason, SIZE_MAX, &stamp), SF_READ);
          EXPECT_EQ(sysReplaceFileIfUnchanged(saved.c_str(), bytes + " merged", stamp, round), SR_REPLACED);
          EXPECT_EQ(read(file), theirs + " merged");
        }
        EXPECT_TRUE(round.kept.empty());
      } else if (expected == SR_REPLACED) {
        EXPECT_EQ(read(file), "ours merged");
      } else {
        EXPECT_EQ(fs::exists(file) ? read(file) : "(none)", theirs);
      }
      if (throughLink) {
        EXPECT_TRUE(fs::is_symlink(link));
      }
      noTemporaries();
    }
  }
}

// A process forked while a save holds the lock (a box's own, which shows
// the box and never execs) shares the open folder the lock is on, but does
// not keep the lock: once the save lets go, it is had at once, while that
// process still runs.
TEST_F(ReplaceFile, AProcessForkedDuringASaveDoesNotKeepItsLock) {
  const fs::path file = dir / "game" / "nx2hiscores.dat";
  std::string reason;
  SysSaveLock* const lock = sysLockForSave(file.c_str(), 0, reason);
  ASSERT_NE(lock, nullptr) << reason;
  int forked[2], release[2];
  ASSERT_EQ(::pipe(forked), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t box = ::fork();
  if (box == 0) {
    ::close(release[1]);
    char byte = 'y';
    if (::write(forked[1], &byte, 1) != 1) ::_exit(1);
    (void)::read(release[0], &byte, 1);  // until the test closes its end
    ::_exit(0);
  }
  ASSERT_GT(box, 0);
  char byte = 0;
  ASSERT_EQ(::read(forked[0], &byte, 1), 1);
  sysUnlockSave(lock);
  SysSaveLock* const again = sysLockForSave(file.c_str(), 0, reason);
  EXPECT_NE(again, nullptr) << "the forked process kept the lock: " << reason;
  sysUnlockSave(again);
  ::close(release[1]);
  ::waitpid(box, nullptr, 0);
  for (const int fd : {forked[0], forked[1], release[0]}) ::close(fd);
}

}  // namespace
