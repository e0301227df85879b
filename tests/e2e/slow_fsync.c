/* Preloaded into the game by the slow-disk run: every fsync and fdatasync
 * takes SLOW_FSYNC_MS longer (400 by default), as on a slow or busy disk, and
 * when SLOW_FSYNC_LOG names a file, each call adds a line to it: the wall
 * clock in milliseconds when it began and when it ended. While a file named
 * as the log with ".fail" added exists, the flush of a folder fails (EIO), as
 * on a disk that gives up; while one with ".full" added exists, a write to a
 * save's temporary (a file named *.tmp<number>) fails (ENOSPC), as on a full
 * disk. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static long long nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static int flagged(const char* logName, const char* suffix) {
  char flag[4096];
  return logName && snprintf(flag, sizeof flag, "%s%s", logName, suffix) < (int)sizeof flag &&
         access(flag, F_OK) == 0;
}

static int slowly(int (*next)(int), int fd) {
  const char* delay = getenv("SLOW_FSYNC_MS");
  const char* logName = getenv("SLOW_FSYNC_LOG");
  const long long began = nowMs();
  const long ms = delay ? atol(delay) : 400;
  struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0) {
  }
  int result;
  struct stat st;
  if (flagged(logName, ".fail") && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EIO;
    result = -1;
  } else {
    result = next(fd);
  }
  const int failure = errno;
  if (logName) {
    FILE* log = fopen(logName, "a");
    if (log) {
      fprintf(log, "%lld %lld\n", began, nowMs());
      fclose(log);
    }
  }
  errno = failure;
  return result;
}

int fsync(int fd) {
  static int (*next)(int);
  if (!next) next = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return slowly(next, fd);
}

int fdatasync(int fd) {
  static int (*next)(int);
  if (!next) next = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  return slowly(next, fd);
}

/* Whether fd is a save's temporary: a regular file named *.tmp<number>. */
static int isTemporary(int fd) {
  struct stat st;
  char link[64], name[4096];
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, name, sizeof name - 1);
  if (length <= 0) return 0;
  name[length] = '\0';
  const char* mark = strrchr(name, '.');
  return mark && strncmp(mark, ".tmp", 4) == 0 && mark[4] >= '0' && mark[4] <= '9';
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static ssize_t (*next)(int, const void*, size_t);
  if (!next) next = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const int before = errno;
  if (isTemporary(fd) && flagged(getenv("SLOW_FSYNC_LOG"), ".full")) {
    errno = ENOSPC;
    return -1;
  }
  errno = before;
  return next(fd, bytes, count);
}
