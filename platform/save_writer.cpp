#include "platform/save_writer.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/system/sys_file.h"
#include "platform/system/sys_session.h"
#include "platform/system/sys_thread.h"

namespace {

struct PendingSave {
  const char* what;
  SaveWrite write;
};

// Between the threads that hand saves over and the writer.
std::mutex queueMutex;
std::condition_variable queueChanged;
std::deque<PendingSave> queue;
bool writerRunning = false;  // the writer takes what is queued, to the last
bool writing = false;        // it holds a save it took off the queue
bool stopAsked = false;
bool stopping = false;       // the session's end waits for the saves
std::vector<const char*> failedSaves;
SysThread* writerThread = nullptr;

constexpr int kWriterStopMs = 2000;
// How long the stop waits for the disk before it says that it does.
constexpr int kQuietWaitMs = 1000;

// The files this session must not write over, with why: the loads and the
// saves that consult it run on the thread that runs the game.
std::map<std::string, std::string> heldBack;

// A save waits this long for another copy's save of the file to end: on a
// disk that takes seconds a flush, a save of two files takes several, and a
// copy that hangs holding the lock must not stop ours for good.
std::atomic<int> lockWaitMs{10000};
// The folders whose saves were said to go ahead without the lock.
std::mutex toldMutex;
std::set<std::string> toldFolders;
// How often a merged save is composed again when another process keeps
// saving the file between its read and its rename.
constexpr int kMergeTries = 5;

bool writeFiles(const std::vector<FileSave>& files, std::string& failedPath) {
  for (const FileSave& file : files) {
    if (!sysReplaceFile(file.path.c_str(), file.bytes, &failedPath)) return false;
  }
  return true;
}

// Writes a save and, when it fails, says so on standard error; true when it was written.
bool writeAndReport(const PendingSave& save) {
  std::string failedPath;
  if (save.write(failedPath)) return true;
  if (!failedPath.empty())
    std::fprintf(stderr, "nyxarion2: could not save %s to %s: %s\n", save.what, failedPath.c_str(),
                 std::strerror(errno));
  return false;
}

bool allWritten() { return !writerRunning || (queue.empty() && !writing); }

// Where the stop finds the last save done, holding the queue: a quit signal
// from then on ends the game with the exit's own status.
void sayWhenSavesDone() {
  if (stopping && allWritten()) sysSavesDoneEndOnQuitSignal(failedSaves.empty());
}

void writerMain(void*) {
  std::unique_lock<std::mutex> lock(queueMutex);
  for (;;) {
    queueChanged.wait(lock, [] { return !queue.empty() || stopAsked; });
    if (queue.empty()) break;
    const PendingSave save = std::move(queue.front());
    queue.pop_front();
    writing = true;
    lock.unlock();
    const bool written = writeAndReport(save);
    lock.lock();
    writing = false;
    if (!written) failedSaves.push_back(save.what);
    sayWhenSavesDone();
    queueChanged.notify_all();
  }
  writerRunning = false;
  queueChanged.notify_all();
}

// Reads, composes and writes until the file read is the one replaced. A
// file another process saved meanwhile is merged with: read again where it
// is, or, when the new file took its place, where it was kept aside.
bool composeAndReplace(const char* what, const char* path, size_t limit, const MergeCompose& compose,
                       std::string& failedPath) {
  SysMergeRound round;
  for (int attempt = 0; attempt < kMergeTries; ++attempt) {
    const std::string source = round.kept.empty() ? std::string(path) : round.kept;
    std::string onDisk, reason, merged;
    SysFileStamp stamp;
    const SysFileRead read = sysReadFile(source.c_str(), onDisk, reason, limit, &stamp);
    if (read == SF_UNREADABLE || (read == SF_MISSING && !round.kept.empty())) {
      sysGiveBackKept(path, round);
      return sayHeldBack(what, source.c_str(), read == SF_MISSING ? "it is gone" : reason);
    }
    if (!compose(read == SF_READ, onDisk, merged, failedPath)) {
      sysGiveBackKept(path, round);
      return false;
    }
    switch (sysReplaceFileIfUnchanged(path, merged, stamp, round, &failedPath)) {
      case SR_REPLACED: return true;
      case SR_FAILED:
        sysGiveBackKept(path, round);
        return false;
      case SR_CHANGED: break;  // saved by another process since the read: once more, from that file
      case SR_KEPT: break;     // in place, but over another process's save: once more, merged with it
    }
  }
  sysGiveBackKept(path, round);
  std::fprintf(stderr,
               "nyxarion2: %s are not saved: %s was saved by another process each of %d times this save read it; "
               "it is left as that process saved it\n",
               what, path, kMergeTries);
  return false;
}

// Says once for each folder that its saves go ahead without the lock.
void sayUnlocked(const char* path, const std::string& reason) {
  {
    std::lock_guard<std::mutex> hold(toldMutex);
    if (!toldFolders.insert(sysFolderOf(path)).second) return;
  }
  std::fprintf(stderr,
               "nyxarion2: the folder of %s cannot be locked for a save (%s); saves go ahead without the lock, "
               "each merged with any save another copy made since its read (where the file system cannot swap "
               "two names in one step, save one made just before its rename)\n",
               path, reason.c_str());
}

}  // namespace

bool writeMergedFile(const char* what, const char* path, size_t limit, const MergeCompose& compose,
                     std::string& failedPath) {
  std::string reason;
  SysSaveLock* const lock = sysLockForSave(path, lockWaitMs, reason);
  if (!lock) sayUnlocked(path, reason);
  const bool written = composeAndReplace(what, path, limit, compose, failedPath);
  const int failure = errno;
  sysUnlockSave(lock);
  errno = failure;
  return written;
}

void setMergedSaveLockWait(int waitMs) { lockWaitMs = waitMs; }

void holdBackSaves(const char* what, const char* path, const std::string& reason) {
  heldBack[path] = reason;
  std::fprintf(stderr,
               "nyxarion2: %s could not be read: %s; %s in force are the defaults, and the file is not written "
               "over in this session\n",
               path, reason.c_str(), what);
}

void releaseSaves(const char* path) { heldBack.erase(path); }

const char* heldBackReason(const char* path) {
  const auto held = heldBack.find(path);
  return held == heldBack.end() ? nullptr : held->second.c_str();
}

bool sayHeldBack(const char* what, const char* path, const std::string& reason) {
  std::fprintf(stderr, "nyxarion2: %s are not saved: %s could not be read (%s) and is left as it is\n", what, path,
               reason.c_str());
  return false;
}

void saveInBackground(const char* what, std::vector<FileSave> files) {
  saveInBackground(what, [files = std::move(files)](std::string& failedPath) { return writeFiles(files, failedPath); });
}

void saveInBackground(const char* what, SaveWrite write) {
  PendingSave save{what, std::move(write)};
  std::unique_lock<std::mutex> lock(queueMutex);
  if (writerRunning) {
    queue.push_back(std::move(save));
    queueChanged.notify_all();
    return;
  }
  lock.unlock();
  const bool written = writeAndReport(save);
  lock.lock();
  if (!written) failedSaves.push_back(what);
}

std::vector<const char*> takeFailedSaves() {
  std::lock_guard<std::mutex> hold(queueMutex);
  std::vector<const char*> taken;
  taken.swap(failedSaves);
  return taken;
}

void startSaveWriter() {
  std::lock_guard<std::mutex> hold(queueMutex);
  if (writerThread) return;
  stopAsked = false;
  stopping = false;
  writerRunning = true;
  writerThread = sysStartThread(writerMain, nullptr, 0);
  if (writerThread) return;
  writerRunning = false;
  std::fprintf(stderr, "nyxarion2: the save writer could not start; saves are written as they come\n");
}

void waitForSaves() {
  std::unique_lock<std::mutex> lock(queueMutex);
  queueChanged.wait(lock, allWritten);
}

void stopSaveWriter() {
  SysThread* thread;
  {
    std::unique_lock<std::mutex> lock(queueMutex);
    // Every save to the last: however long the disk takes, the session's end
    // waits for it, and says so when it is more than a moment. The writer
    // says when the last is done; when none is left (or no writer runs), here.
    stopping = true;
    sayWhenSavesDone();
    if (!queueChanged.wait_for(lock, std::chrono::milliseconds(kQuietWaitMs), allWritten)) {
      sysSayWaitAndEndOnQuitSignal(
          "nyxarion2: waiting for the saves to reach the disk; another quit signal ends the game now\n");
      queueChanged.wait(lock, allWritten);
    }
    stopAsked = true;
    queueChanged.notify_all();
    thread = writerThread;
    writerThread = nullptr;
  }
  if (!sysJoinThread(thread, kWriterStopMs)) std::fprintf(stderr, "nyxarion2: the save writer did not stop in time\n");
}
