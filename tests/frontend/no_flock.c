/* Preloaded into a copy of the game by the two-copies test: every flock
 * fails with ENOLCK, as on NFS, which stands in for flock with byte-range
 * locks that a folder opened to read can never have. */
#include <errno.h>
#include <sys/file.h>

int flock(int fd, int operation) {
  (void)fd;
  (void)operation;
  errno = ENOLCK;
  return -1;
}
