/* Preloaded into a run of the file tests: renameat2 is refused with EPERM
 * whatever its flags, as a sandbox's system-call filter refuses a call it
 * does not know. The game's saves must then fall back on a plain rename. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  (void)fromDir;
  (void)from;
  (void)toDir;
  (void)to;
  (void)flags;
  errno = EPERM;
  return -1;
}
