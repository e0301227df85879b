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
bool writeTemporary(const std::string& temp, const std::string& target, const std::string& bytes) {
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
  bool ok = (!exists || fchmod(fd, mode) == 0) && writeAll(fd, bytes) && fsync(fd) == 0;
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

// Whether `target` is still what `read` found there; false, with errno, when
// it cannot be looked at.
bool stillAsRead(const std::string& target, const SysFileStamp& read, bool& unchanged) {
  struct stat st{};
  if (stat(target.c_str(), &st) == 0) {
    unchanged = sameStamp(stampOf(st), read);
    return true;
  }
  if (errno != ENOENT) return false;
  unchanged = !read.present;
  return true;
}

// Puts the temporary in place of `target` if that is still as `read` found
// it. Where there was no file, the rename itself refuses to replace one made
// meanwhile; a file system without that falls back on looking first.
SysReplace renameIfUnchanged(const std::string& temp, const std::string& target, const SysFileStamp& read) {
  if (!read.present) {
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return SR_REPLACED;
    if (errno == EEXIST) return SR_CHANGED;
    if (errno != EINVAL && errno != ENOSYS) return SR_FAILED;
  }
  bool unchanged = false;
  if (!stillAsRead(target, read, unchanged)) return SR_FAILED;
  if (!unchanged) return SR_CHANGED;
  return std::rename(temp.c_str(), target.c_str()) == 0 ? SR_REPLACED : SR_FAILED;
}

// Whether the temporary `name` of `base` (base.tmp<number>) belongs to no
// running process but this one, which has not saved yet.
bool isStaleTemporary(const std::string& name, const std::string& base) {
  const std::string prefix = base + kTemporaryMark;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string digits = name.substr(prefix.size());
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const long pid = std::strtol(digits.c_str(), nullptr, 10);
  if (pid <= 0) return false;
  if (pid == static_cast<long>(getpid())) return true;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

SysFileRead sysReadFile(const char* path, std::string& bytes, std::string& reason, size_t limit,
                        SysFileStamp* stamp) {
  bytes.clear();
  reason.clear();
  if (stamp) *stamp = SysFileStamp{};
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
  // Looked at after the read: a write into the file meanwhile changes its times.
  if (stamp && fstat(fd, &info) == 0) *stamp = stampOf(info);
  close(fd);
  return SF_READ;
}

std::string sysReplacementName(const char* path) {
  return std::string(path) + kTemporaryMark + std::to_string(static_cast<long>(getpid()));
}

namespace {

// Writes the temporary and puts it in place: unconditionally without `read`,
// else only while the file is still the one read.
SysReplace replaceFile(const char* path, const std::string& bytes, const SysFileStamp* read,
                       std::string* failedPath) {
  std::string target;
  if (!followLinks(path, target)) {
    if (failedPath) *failedPath = path;
    return SR_FAILED;
  }
  const std::string temp = sysReplacementName(target.c_str());
  SysReplace result = SR_FAILED;
  if (writeTemporary(temp, target, bytes)) {
    if (!read)
      result = std::rename(temp.c_str(), target.c_str()) == 0 ? SR_REPLACED : SR_FAILED;
    else
      result = renameIfUnchanged(temp, target, *read);
  }
  if (result != SR_REPLACED) {
    const int failure = errno;
    unlink(temp.c_str());
    // What cannot be removed from the temporary's name (a directory) is what
    // the save failed at: the message names it, not the file.
    struct stat st{};
    if (result == SR_FAILED && failedPath)
      *failedPath = lstat(temp.c_str(), &st) == 0 ? temp : std::string(path);
    errno = failure;
    return result;
  }
  if (syncFolderOf(target)) return SR_REPLACED;
  if (failedPath) *failedPath = path;
  return SR_FAILED;
}

}  // namespace

bool sysReplaceFile(const char* path, const std::string& bytes, std::string* failedPath) {
  return replaceFile(path, bytes, nullptr, failedPath) == SR_REPLACED;
}

SysReplace sysReplaceFileIfUnchanged(const char* path, const std::string& bytes, const SysFileStamp& read,
                                     std::string* failedPath) {
  return replaceFile(path, bytes, &read, failedPath);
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
