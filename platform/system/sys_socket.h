// IPv4 TCP sockets for the network threads, and the wake signal that ends
// their waits: every wait here (accept, connect, receive, a send into a full
// buffer, the tick pause) also watches a SysWake, so a stop takes effect at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

// A level-triggered wake: once raised, every wait that watches it returns
// until it is cleared, so a stop that lands just before a wait is not lost.
class SysWake {
 public:
  SysWake();
  ~SysWake();
  SysWake(const SysWake&) = delete;
  SysWake& operator=(const SysWake&) = delete;

  void raise();
  void clear();
  bool raised() const;
  // Waits up to `counts` 100-ns units or until raised; true when raised.
  bool wait(int64_t counts) const;
  int descriptor() const { return fd; }

 private:
  int fd = -1;
};

// One socket descriptor and its owner. Closing forgets the number, so a second
// close (or a late shutdown from the stopping thread) cannot reach a file that
// has since been given the same number.
class SysSocket {
 public:
  SysSocket() = default;
  ~SysSocket();
  SysSocket(const SysSocket&) = delete;
  SysSocket& operator=(const SysSocket&) = delete;

  bool isOpen() const;
  // Closes the descriptor; nothing when none is held.
  void close();
  // Ends our sending direction (the peer reads the end of the stream); false
  // when nothing is held or the system refused.
  bool shutdownSend();
  // Ends both directions, from any thread: a wait on this socket in another
  // thread then returns. The descriptor stays with its owner.
  void shutdownBoth();

  // Only the owning thread uses the descriptor; the lock orders its close
  // against a shutdown from another thread.
  int descriptor() const { return fd; }
  void adopt(int descriptor);

 private:
  mutable std::mutex guard;
  int fd = -1;
};

enum SysNetResult { SNR_OK = 0, SNR_FAILED = 1, SNR_STOPPED = 2 };

// A receive's result when the wake was raised (nothing was read).
constexpr int kSysReceiveStopped = -2;
// A receive's result when nothing came within its time (nothing was read).
constexpr int kSysReceiveTimedOut = -3;
// A receive's time limit that waits without end.
constexpr int kSysWaitForever = -1;

// Resolves host (null: every interface) and the port text as a passive IPv4
// TCP address, makes a socket for the first address with SO_REUSEADDR (so the
// port can be bound again right after a link) and binds it.
bool sysSocketBind(SysSocket& listener, const char* host, const char* port);
// Why the calling thread's last bind or listen failed: whether another
// program holds the address, and the system's own words for it.
bool sysSocketAddressInUse();
const char* sysSocketErrorText();
// Listens with the system's largest backlog.
bool sysSocketListen(SysSocket& listener);
// Waits for one client; the connection goes to `connection`.
SysNetResult sysSocketAccept(SysSocket& listener, SysSocket& connection, const SysWake& wake);
// Resolves host and port (IPv4, TCP) and tries the addresses in order until one
// connects; a connect in progress is abandoned when the wake is raised.
SysNetResult sysSocketConnect(SysSocket& connection, const char* host, const char* port, const SysWake& wake);
// Sends every byte, in pieces of at most 4096; never raises SIGPIPE. A peer
// that takes nothing for `stallMs` milliseconds fails the send (-1: no bound).
SysNetResult sysSocketSend(SysSocket& connection, const void* data, size_t length, const SysWake& wake,
                           int stallMs = -1);
// One receive of at most `capacity` bytes: the count, 0 when the peer closed,
// -1 on an error, kSysReceiveStopped when the wake was raised,
// kSysReceiveTimedOut when nothing came within timeoutMs (kSysWaitForever: no limit).
int sysSocketReceive(SysSocket& connection, void* buffer, size_t capacity, const SysWake& wake,
                     int timeoutMs = kSysWaitForever);
