/* Preloaded into the game by the online run in pieces: every receive on the
 * game's port returns at most a few dozen bytes, as TCP may over a real
 * network, so each message arrives in pieces. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

enum { GAME_PORT = 50768, PIECE = 40 };

static int onGamePort(int fd) {
  struct sockaddr_in address;
  socklen_t size = sizeof address;
  if (getsockname(fd, (struct sockaddr*)&address, &size) == 0 && address.sin_family == AF_INET &&
      ntohs(address.sin_port) == GAME_PORT)
    return 1;
  size = sizeof address;
  return getpeername(fd, (struct sockaddr*)&address, &size) == 0 && address.sin_family == AF_INET &&
         ntohs(address.sin_port) == GAME_PORT;
}

ssize_t recv(int fd, void* buffer, size_t length, int flags) {
  static ssize_t (*next)(int, void*, size_t, int);
  if (!next) next = (ssize_t(*)(int, void*, size_t, int))dlsym(RTLD_NEXT, "recv");
  if (length > PIECE && onGamePort(fd)) length = PIECE;
  return next(fd, buffer, length, flags);
}
