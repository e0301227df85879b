#include "platform/system/sys_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/system/sys_time.h"

namespace {

// As the kernel allows, so that a loop of links ends.
constexpr int kMostLinksFollowed = 40;
constexpr char kTemporaryMark[] = ".tmp";
// Added to the temporary's name for a merged save's second one.
constexpr char kSecondTemporaryMark[] = "-2";
// How often a file seen to change while it was read is read again.
constexpr int kMostRereads = 3;

bool writeAll(int fd, const std::string& bytes) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string baseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save of `path` replaces: `path` itself, or where its links lead
// (a link to a file not made yet leads to where it will be made). False, with
// errno, for a loop of links or one that cannot be read.
bool followLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops <= kMostLinksFollowed; ++hops) {
    struct stat st{};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char link[PATH_MAX];
    const ssize_t length = readlink(target.c_str(), link, sizeof link);
    if (length < 0) return false;
    if (static_cast<size_t>(length) >= sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(link, static_cast<size_t>(length));
    target = next[0] == '/' ? next : folderOf(target) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// The rename itself reaches the disk only with its folder. A file system
// that cannot flush a folder (EINVAL) keeps its renames by its own means.
bool syncFolderOf(const std::string& path) {
  const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const int failure = errno;
  close(fd);
  errno = failure;
  return synced;
}

// Makes the temporary new. Whatever already has its name (a leftover of an
// earlier process of this number, or a link planted to lead the bytes
// elsewhere) is neither followed nor written into: the name is removed (a
// link itself goes, never what it leads to; unlink takes no directory) and
// the file made once more. -1, with errno, when that fails too.
int createTemporary(const std::string& temp, mode_t mode) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const int fd = open(temp.c_str(), kFlags, mode);
  if (fd >= 0 || errno != EEXIST) return fd;
  if (unlink(temp.c_str()) != 0) return -1;
  return open(temp.c_str(), kFlags, mode);
}

// Writes the temporary whole and on the disk, with the permissions of the
// file it will replace (a new file has the ones the umask leaves). Only a
// regular file is replaced: a pipe, a device or a socket in its place stays.
// `written`, when given, is what the temporary is once on the disk.
bool writeTemporary(const std::string& temp, const std::string& target, const std::string& bytes,
                    struct stat* written = nullptr) {
  struct stat old{};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EEXIST;
    return false;
  }
  const mode_t mode = exists ? (old.st_mode & 0777) : 0666;
  // Made private first: the bytes are never readable by more than the old file's readers.
  const int fd = createTemporary(temp, exists ? 0600 : mode);
  if (fd < 0) return false;
  bool ok = (!exists || fchmod(fd, mode) == 0) && writeAll(fd, bytes) && fsync(fd) == 0 &&
            (!written || fstat(fd, written) == 0);
  int failure = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  errno = failure;
  return ok;
}

// What is at a file's name when it is no regular file, for a message.
const char* notAFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISFIFO(mode)) return "it is a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

SysFileStamp stampOf(const struct stat& st) {
  SysFileStamp stamp;
  stamp.present = true;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

bool sameStamp(const SysFileStamp& a, const SysFileStamp& b) {
  if (a.present != b.present) return false;
  return !a.present || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                        a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs);
}

// The same file, not written into since: after a swap of names only its
// change time moves (a rename sets it), so that is not compared.
bool sameFileUnwritten(const SysFileStamp& a, const SysFileStamp& b) {
  return a.present && b.present && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedNs == b.modifiedNs;
}

// Looks at what is at `name` as freshly as a read does: a network file
// system may answer a stat from its cache for seconds, but asks the server
// when the file is opened. Only a regular file is opened (a pipe would wait,
// a device might start). False, with errno, when it cannot be looked at.
bool lookFresh(const std::string& name, bool followLink, struct stat& st) {
  if ((followLink ? stat(name.c_str(), &st) : lstat(name.c_str(), &st)) != 0) return false;
  if (!S_ISREG(st.st_mode)) return true;
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return false;
  const bool looked = fstat(fd, &st) == 0;
  const int failure = errno;
  close(fd);
  errno = failure;
  return looked;
}

// Whether `target` is still what `read` found there; false, with errno, when
// it cannot be looked at.
bool stillAsRead(const std::string& target, const SysFileStamp& read, bool& unchanged) {
  struct stat st{};
  if (lookFresh(target, true, st)) {
    unchanged = S_ISREG(st.st_mode) && sameStamp(stampOf(st), read);
    return true;
  }
  if (errno != ENOENT) return false;
  unchanged = !read.present;
  return true;
}

// After the new file was swapped into place, `temp` holds what was there.
// The file expected is removed; another process's is kept aside. Anything
// but a regular file (a directory, a pipe, a link made meanwhile) is swapped
// back: it is not the game's to take out of its place.
SysReplace lookAtSwappedOut(const std::string& temp, const std::string& target, const SysFileStamp& expected,
                            const SysFileStamp& ours, SysMergeRound& round) {
  struct stat st{};
  round.placed = ours;
  // Gone from under it, nothing is left to merge; what cannot be looked at
  // is kept aside, and its read says why.
  if (!lookFresh(temp, false, st)) return errno == ENOENT ? SR_REPLACED : SR_KEPT;
  if (!S_ISREG(st.st_mode)) {
    renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
    return SR_FAILED;
  }
  if (sameFileUnwritten(stampOf(st), expected)) {
    unlink(temp.c_str());
    return SR_REPLACED;
  }
  return SR_KEPT;
}

// Puts the temporary in place of `target` if that is still the file
// `expected` stamped. A swap of the two names leaves nothing to chance; where
// the file system refuses it (for any reason), the file is looked at first.
// Where there was no file, the rename itself refuses to replace one made
// meanwhile; only EEXIST says that one was.
SysReplace putInPlace(const std::string& temp, const std::string& target, const SysFileStamp& expected,
                      const SysFileStamp& ours, SysMergeRound& round) {
  if (!expected.present) {
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return SR_REPLACED;
    if (errno == EEXIST) return SR_CHANGED;
  } else if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    return lookAtSwappedOut(temp, target, expected, ours, round);
  }
  bool unchanged = false;
  if (!stillAsRead(target, expected, unchanged)) return SR_FAILED;
  if (!unchanged) return SR_CHANGED;
  return std::rename(temp.c_str(), target.c_str()) == 0 ? SR_REPLACED : SR_FAILED;
}

// Whether the temporary `name` of `base` (base.tmp<number>, or a merged
// save's second, base.tmp<number>-2) belongs to no running process but this
// one, which has not saved yet.
bool isStaleTemporary(const std::string& name, const std::string& base) {
  const std::string prefix = base + kTemporaryMark;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  std::string digits = name.substr(prefix.size());
  const size_t second = sizeof kSecondTemporaryMark - 1;
  if (digits.size() > second && digits.compare(digits.size() - second, second, kSecondTemporaryMark) == 0)
    digits.resize(digits.size() - second);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const long pid = std::strtol(digits.c_str(), nullptr, 10);
  if (pid <= 0) return false;
  if (pid == static_cast<long>(getpid())) return true;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

namespace {

// One read of the file, stamped as it was opened (`before`) and once read
// (`after`): a program writing into it meanwhile changes its times.
SysFileRead readOnce(const char* path, std::string& bytes, std::string& reason, size_t limit, SysFileStamp& before,
                     SysFileStamp& after) {
  bytes.clear();
  reason.clear();
  // Looked at before it is opened: opening a named pipe waits for a writer,
  // and opening a device may set it going.
  struct stat info{};
  if (stat(path, &info) != 0) {
    if (errno == ENOENT) return SF_MISSING;
    reason = std::strerror(errno);
    return SF_UNREADABLE;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = notAFileReason(info.st_mode);
    return SF_UNREADABLE;
  }
  // The name may lead elsewhere by now: opened without waiting and without
  // taking a terminal, then what was opened is looked at again.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return SF_MISSING;
    reason = std::strerror(errno);
    return SF_UNREADABLE;
  }
  const bool looked = fstat(fd, &info) == 0;
  if (!looked || !S_ISREG(info.st_mode)) {
    reason = looked ? notAFileReason(info.st_mode) : std::strerror(errno);
    close(fd);
    return SF_UNREADABLE;
  }
  before = stampOf(info);
  char chunk[16384];
  while (bytes.size() < limit) {
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = std::strerror(errno);
      close(fd);
      bytes.clear();
      return SF_UNREADABLE;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  after = fstat(fd, &info) == 0 ? stampOf(info) : SysFileStamp{};
  close(fd);
  return SF_READ;
}

}  // namespace

SysFileRead sysReadFile(const char* path, std::string& bytes, std::string& reason, size_t limit,
                        SysFileStamp* stamp) {
  if (stamp) *stamp = SysFileStamp{};
  SysFileStamp before, after;
  SysFileRead read = SF_MISSING;
  // Read again while it changes under the read. A file that keeps changing
  // is taken as last read, stamped as it was when that read began: a save
  // merged with it then never goes in over the file as it is now.
  for (int attempt = 0; attempt <= kMostRereads; ++attempt) {
    read = readOnce(path, bytes, reason, limit, before, after);
    if (read != SF_READ || sameStamp(before, after)) break;
  }
  if (stamp && read == SF_READ) *stamp = sameStamp(before, after) ? after : before;
  return read;
}

std::string sysFolderOf(const char* path) { return folderOf(path); }

std::string sysReplacementName(const char* path) {
  return std::string(path) + kTemporaryMark + std::to_string(static_cast<long>(getpid()));
}

namespace {

// Removes what a failed save left at the temporary's name: only a regular
// file (the save's own) goes. Whatever else is there (a directory, or what a
// swap could not put back) is what the save failed at: `failedPath` names it.
void removeFailedTemporary(const char* path, const std::string& temp, std::string* failedPath, bool failed) {
  const int failure = errno;
  struct stat st{};
  if (lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(temp.c_str());
  if (failed && failedPath) *failedPath = lstat(temp.c_str(), &st) == 0 ? temp : std::string(path);
  errno = failure;
}

}  // namespace

bool sysReplaceFile(const char* path, const std::string& bytes, std::string* failedPath) {
  std::string target;
  if (!followLinks(path, target)) {
    if (failedPath) *failedPath = path;
    return false;
  }
  const std::string temp = sysReplacementName(target.c_str());
  if (!writeTemporary(temp, target, bytes) || std::rename(temp.c_str(), target.c_str()) != 0) {
    removeFailedTemporary(path, temp, failedPath, true);
    return false;
  }
  if (syncFolderOf(target)) return true;
  if (failedPath) *failedPath = path;
  return false;
}

SysReplace sysReplaceFileIfUnchanged(const char* path, const std::string& bytes, const SysFileStamp& read,
                                     SysMergeRound& round, std::string* failedPath) {
  std::string target;
  if (!followLinks(path, target)) {
    if (failedPath) *failedPath = path;
    return SR_FAILED;
  }
  // While the first temporary's name holds a file kept aside, the second's.
  const std::string first = sysReplacementName(target.c_str());
  const std::string temp = round.kept == first ? first + kSecondTemporaryMark : first;
  const SysFileStamp expected = round.kept.empty() ? read : round.placed;
  struct stat written{};
  SysReplace result = SR_FAILED;
  const std::string merged = round.kept;
  if (writeTemporary(temp, target, bytes, &written))
    result = putInPlace(temp, target, expected, stampOf(written), round);
  if (result == SR_FAILED || result == SR_CHANGED) {
    removeFailedTemporary(path, temp, failedPath, result == SR_FAILED);
    return result;
  }
  // The file kept aside goes only once the new file that holds its rows is
  // in its place, on the disk as far as the disk lets it be.
  const bool synced = syncFolderOf(target);
  const int failure = errno;
  if (!merged.empty()) unlink(merged.c_str());
  round.kept = result == SR_KEPT ? temp : std::string();
  errno = failure;
  if (synced) return result;
  if (failedPath) *failedPath = path;
  return SR_FAILED;
}

void sysGiveBackKept(const char* path, SysMergeRound& round) {
  std::string target;
  if (round.kept.empty()) return;
  const int failure = errno;  // the failed save's reason, which its message gives
  if (!followLinks(path, target)) {
    errno = failure;
    return;
  }
  if (renameat2(AT_FDCWD, round.kept.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    // What comes out is this save's own file, unless another save came in
    // meanwhile: that one is left at the name, not removed.
    struct stat st{};
    if (lookFresh(round.kept, false, st) && S_ISREG(st.st_mode) && sameFileUnwritten(stampOf(st), round.placed))
      unlink(round.kept.c_str());
    syncFolderOf(target);
  } else if (errno == ENOENT &&
             renameat2(AT_FDCWD, round.kept.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    syncFolderOf(target);  // this save's own file was removed meanwhile: the kept one goes back in its place
  }
  round.kept.clear();
  errno = failure;
}

void sysRemoveStaleReplacements(const char* path) {
  std::string target;
  if (!followLinks(path, target)) return;
  const std::string folder = folderOf(target);
  const std::string base = baseNameOf(target);
  DIR* const dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!isStaleTemporary(name, base)) continue;
    const std::string stale = folder + "/" + name;
    struct stat st{};
    // Only a plain file: whatever else bears the name is not ours.
    if (lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(stale.c_str());
  }
  closedir(dir);
}

struct SysSaveLock {
  int fd;
};

namespace {

// The descriptors of the save locks held, for a process forked meanwhile (a
// box's own, which never execs) to close: the lock is on the open folder
// that both share, and lasts until every descriptor of it is closed. A fork
// waits while a lock's folder is opened or let go, so the child closes each
// it has.
constexpr int kMostLocksHeld = 4;
std::mutex heldLocksMutex;
int heldLocks[kMostLocksHeld] = {-1, -1, -1, -1};

void holdLocksForFork() { heldLocksMutex.lock(); }
void releaseLocksAfterFork() { heldLocksMutex.unlock(); }

void closeHeldLocksInChild() {
  for (int& fd : heldLocks) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  heldLocksMutex.unlock();
}

void hookForks() {
  static const bool hooked = pthread_atfork(holdLocksForFork, releaseLocksAfterFork, closeHeldLocksInChild) == 0;
  (void)hooked;
}

void noteLockHeld(int fd) {
  for (int& held : heldLocks)
    if (held < 0) {
      held = fd;
      return;
    }
}

void noteLockGone(int fd) {
  for (int& held : heldLocks)
    if (held == fd) {
      held = -1;
      return;
    }
}

// sysCounter's units: 100 ns.
constexpr int64_t kCountsPerMs = 10000;
constexpr int64_t kLockPollCounts = 20 * kCountsPerMs;

// Takes the lock on `fd`, asking again every few milliseconds until `waitMs`
// have passed; false, with the reason, when it is not had.
bool lockWithin(int fd, int waitMs, std::string& reason) {
  const int64_t deadline = sysCounter() + waitMs * kCountsPerMs;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // ENOLCK, EOPNOTSUPP, EINVAL, EBADF: a file system without such locks.
      reason = std::strerror(errno);
      return false;
    }
    if (sysCounter() >= deadline) {
      reason = "another process held it for " +
               (waitMs % 1000 == 0 ? std::to_string(waitMs / 1000) + " s" : std::to_string(waitMs) + " ms");
      return false;
    }
    sysSleep(kLockPollCounts);
  }
}

}  // namespace

SysSaveLock* sysLockForSave(const char* path, int waitMs, std::string& reason) {
  reason.clear();
  std::string target;
  if (!followLinks(path, target)) {
    reason = std::strerror(errno);
    return nullptr;
  }
  hookForks();
  // Noted from the open on: a lock taken later is on the open folder that a
  // process forked in between shares as well. Closed on exec: a helper
  // program started meanwhile must not keep the lock either.
  int fd;
  {
    std::lock_guard<std::mutex> hold(heldLocksMutex);
    fd = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) noteLockHeld(fd);
  }
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  if (!lockWithin(fd, waitMs, reason)) {
    std::lock_guard<std::mutex> hold(heldLocksMutex);
    noteLockGone(fd);
    close(fd);
    return nullptr;
  }
  return new SysSaveLock{fd};
}

void sysUnlockSave(SysSaveLock* lock) {
  if (!lock) return;
  std::lock_guard<std::mutex> hold(heldLocksMutex);
  noteLockGone(lock->fd);
  close(lock->fd);  // the lock goes with the last descriptor of it
  delete lock;
}
