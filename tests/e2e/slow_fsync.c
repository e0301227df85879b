/* Preloaded into the game by the slow-disk run: every fsync and fdatasync
 * takes SLOW_FSYNC_MS longer (400 by default), as on a slow or busy disk, and
 * when SLOW_FSYNC_LOG names a file, each call adds a line to it: the wall
 * clock in milliseconds when it began and when it ended. While a file named
 * as the log with ".fail" added exists, the flush of a folder fails (EIO), as
 * on a disk that gives up. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static long long nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static int failingFolder(const char* logName, int fd) {
  char flag[4096];
  struct stat st;
  if (!logName || snprintf(flag, sizeof flag, "%s.fail", logName) >= (int)sizeof flag) return 0;
  return access(flag, F_OK) == 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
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
  if (failingFolder(logName, fd)) {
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
