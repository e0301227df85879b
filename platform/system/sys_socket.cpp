/*
 * Gives the network threads blocking-style TCP calls over non-blocking descriptors: where a call
 * would have to wait, it polls in waitFor, which watches the socket together with the eventfd of a
 * SysWake. One side runs bind, listen and accept, the other connect; both leave the descriptor in
 * a SysSocket that owns it, and send and receive work on that. A raised wake stays raised until
 * clear reads it, so one raise ends the waits of several threads and those that begin later. A
 * failed bind or listen leaves its errno in a per-thread variable that the two error queries read.
 */
#include "platform/system/sys_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The most one send call is given: 10000 bytes go out as 4096, 4096 and 1808 when the kernel takes
// each piece whole.
constexpr size_t kSendPiece = 4096;

// The errno of the calling thread's last failed bind or listen.
thread_local int lastBindError = 0;

// The errno is copied before the close, which may overwrite it.
bool failBind(SysSocket& listener) {
  lastBindError = errno;
  listener.close();
  return false;
}

// Waits until the descriptor has one of `events` or the wake is raised; -1
// waits without end. 1: the descriptor is ready, 0: timed out, -1: woken.
int waitFor(int fd, short events, const SysWake& wake, const timespec* timeout) {
  // The wake comes first so that a count of 1 leaves it as the only descriptor; SysWake::wait uses
  // this by passing -1 for fd.
  pollfd fds[2] = {{wake.descriptor(), POLLIN, 0}, {fd, events, 0}};
  for (;;) {
    const int n = ppoll(fds, fd >= 0 ? 2 : 1, timeout, nullptr);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 1;  // let the caller's next call report the error
    if (n == 0) return 0;
    // The wake wins when both are ready. An error or hang-up on the socket also counts as ready,
    // and the caller's next call on it finds out which.
    if (fds[0].revents) return -1;
    return 1;
  }
}

// Frees the resolver's list on each way out of the callers, early returns included.
struct AddressList {
  addrinfo* first = nullptr;
  ~AddressList() {
    if (first) freeaddrinfo(first);
  }
};

// With `passive` a null host stands for the wildcard address; without it, for the loopback
// address.
bool resolve(const char* host, const char* port, bool passive, AddressList& out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  if (passive) hints.ai_flags = AI_PASSIVE;
  return getaddrinfo(host, port, &hints, &out.first) == 0 && out.first;
}

// The flags are set as the socket is made, so a program started meanwhile by another thread cannot
// inherit it.
int newSocket(const addrinfo& address) {
  return socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
}

// A non-blocking connect, completed or abandoned through the wake.
SysNetResult connectOne(int fd, const addrinfo& address, const SysWake& wake) {
  if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) return SNR_OK;
  // An interrupted connect goes on in the background just like one in progress, so both are waited
  // for rather than called again.
  if (errno != EINPROGRESS && errno != EINTR) return SNR_FAILED;
  if (waitFor(fd, POLLOUT, wake, nullptr) < 0) return SNR_STOPPED;
  // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return SNR_FAILED;
  return SNR_OK;
}

}  // namespace

SysWake::SysWake() : fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SysWake::~SysWake() {
  if (fd >= 0) ::close(fd);
}

void SysWake::raise() {
  const uint64_t one = 1;
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// One read sets the counter back to zero however many raises it holds. With none pending the read
// fails with EAGAIN and the loop ends.
void SysWake::clear() {
  uint64_t count = 0;
  while (read(fd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

bool SysWake::raised() const {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

bool SysWake::wait(int64_t counts) const {
  if (counts <= 0) return raised();
  // 25000000 counts become 2 s and 5000000 * 100 = 500000000 ns.
  const timespec timeout{static_cast<time_t>(counts / 10000000), static_cast<long>(counts % 10000000) * 100};
  return waitFor(-1, 0, *this, &timeout) < 0;
}

SysSocket::~SysSocket() { close(); }

bool SysSocket::isOpen() const {
  std::lock_guard<std::mutex> hold(guard);
  return fd >= 0;
}

void SysSocket::close() {
  std::lock_guard<std::mutex> hold(guard);
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool SysSocket::shutdownSend() {
  std::lock_guard<std::mutex> hold(guard);
  return fd >= 0 && shutdown(fd, SHUT_WR) == 0;
}

void SysSocket::shutdownBoth() {
  std::lock_guard<std::mutex> hold(guard);
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

// close takes the lock itself and the mutex is not recursive, so the lock is taken here only after
// it returns.
void SysSocket::adopt(int descriptor) {
  close();
  std::lock_guard<std::mutex> hold(guard);
  fd = descriptor;
}

bool sysSocketBind(SysSocket& listener, const char* host, const char* port) {
  listener.close();
  AddressList addresses;
  lastBindError = EADDRNOTAVAIL;  // a port text that names no address
  if (!resolve(host, port, true, addresses)) return false;
  const int fd = newSocket(*addresses.first);
  if (fd < 0) return failBind(listener);
  // Handed over before the bind, so that failBind closes it when the bind fails.
  listener.adopt(fd);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (bind(fd, addresses.first->ai_addr, addresses.first->ai_addrlen) != 0) return failBind(listener);
  return true;
}

// Has a meaning only after a failure on this thread: a successful bind leaves EADDRNOTAVAIL
// behind.
bool sysSocketAddressInUse() { return lastBindError == EADDRINUSE; }

const char* sysSocketErrorText() { return std::strerror(lastBindError); }

bool sysSocketListen(SysSocket& listener) {
  if (!listener.isOpen()) return false;
  if (listen(listener.descriptor(), SOMAXCONN) == 0) return true;
  // A failed listen also closes the listener, so another try has to begin with the bind.
  return failBind(listener);
}

SysNetResult sysSocketAccept(SysSocket& listener, SysSocket& connection, const SysWake& wake) {
  if (!listener.isOpen()) return SNR_FAILED;
  for (;;) {
    if (waitFor(listener.descriptor(), POLLIN, wake, nullptr) < 0) return SNR_STOPPED;
    // The client may vanish between the poll and this call; the listener being non-blocking, that
    // gives an error instead of a hang.
    const int fd = accept4(listener.descriptor(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      connection.adopt(fd);
      return SNR_OK;
    }
    // A connection that went away before we took it, or an interrupted call:
    // wait for the next one.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) continue;
    return SNR_FAILED;
  }
}

SysNetResult sysSocketConnect(SysSocket& connection, const char* host, const char* port, const SysWake& wake) {
  connection.close();
  AddressList addresses;
  if (!resolve(host, port, false, addresses)) return SNR_FAILED;
  for (const addrinfo* a = addresses.first; a; a = a->ai_next) {
    const int fd = newSocket(*a);
    if (fd < 0) return SNR_FAILED;
    // Adopted before the connect starts, so a shutdownBoth from another thread reaches an attempt
    // in progress.
    connection.adopt(fd);
    const SysNetResult result = connectOne(fd, *a, wake);
    if (result == SNR_OK) return SNR_OK;
    connection.close();
    if (result == SNR_STOPPED) return SNR_STOPPED;
  }
  return SNR_FAILED;
}

// A result other than SNR_OK does not tell how many bytes went out, so the peer may hold part of
// the data.
SysNetResult sysSocketSend(SysSocket& connection, const void* data, size_t length, const SysWake& wake,
                           int stallMs) {
  if (!connection.isOpen()) return SNR_FAILED;
  const int fd = connection.descriptor();
  const char* bytes = static_cast<const char*>(data);
  const timespec stall{stallMs / 1000, static_cast<long>(stallMs % 1000) * 1000000L};
  while (length > 0) {
    const ssize_t sent = send(fd, bytes, std::min(length, kSendPiece), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes += sent;
      length -= static_cast<size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The buffer is full: only now does a stop cut the send short, so a
      // goodbye after a stop still goes out. A peer that reads nothing for
      // the whole stall bound is as good as gone.
      const int ready = waitFor(fd, POLLOUT, wake, stallMs >= 0 ? &stall : nullptr);
      // The stall time starts afresh at each full buffer: it bounds one pause, not the whole
      // transfer.
      if (ready < 0) return SNR_STOPPED;
      if (ready == 0) return SNR_FAILED;
    } else {
      return SNR_FAILED;
    }
  }
  return SNR_OK;
}

int sysSocketReceive(SysSocket& connection, void* buffer, size_t capacity, const SysWake& wake, int timeoutMs) {
  if (!connection.isOpen()) return -1;
  const int fd = connection.descriptor();
  for (;;) {
    // A wait that ends without data starts again with the whole time: the caller keeps the deadline.
    const int ms = timeoutMs < 0 ? 0 : timeoutMs;
    const timespec timeout{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // Unlike the send, this waits before it reads, so a raised wake ends the receive even when
    // data is there.
    const int ready = waitFor(fd, POLLIN, wake, timeoutMs < 0 ? nullptr : &timeout);
    if (ready < 0) return kSysReceiveStopped;
    if (ready == 0) return kSysReceiveTimedOut;
    const ssize_t got = recv(fd, buffer, capacity, 0);
    // A capacity of 0 would also give 0, which the caller takes for a closed peer.
    if (got >= 0) return static_cast<int>(got);
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    return -1;
  }
}
