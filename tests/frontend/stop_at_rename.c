/* Preloaded into one copy of the game by the two-copies test: the first
 * rename onto nx2hiscores.dat (a plain rename, or a swap or no-replace
 * rename) stops the process just before it is made, as a process preempted
 * there or a file system slow at names would hold it; the test sees it
 * stopped, lets the other copy save, and sends SIGCONT. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

static int stopped;

static void stopAtScoreFile(const char* target) {
  const char* slash = strrchr(target, '/');
  const char* base = slash ? slash + 1 : target;
  if (stopped || strcmp(base, "nx2hiscores.dat") != 0) return;
  stopped = 1;
  raise(SIGSTOP);
}

int rename(const char* from, const char* to) {
  static int (*next)(const char*, const char*);
  if (!next) next = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  stopAtScoreFile(to);
  return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static int (*next)(int, const char*, int, const char*);
  if (!next) next = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
  stopAtScoreFile(to);
  return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  static int (*next)(int, const char*, int, const char*, unsigned int);
  if (!next) next = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
  stopAtScoreFile(to);
  return next(fromDir, from, toDir, to, flags);
}
