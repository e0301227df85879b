// The lock between the main thread and a network thread over game state.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A mutex that knows whether the calling thread holds it, so the stop can give
// it up for its wait only when the caller really holds it. It is taken in the
// order it was asked for: the main thread gives it up between the passes of a
// frame only for a moment, and on a loaded machine a network thread woken then
// would often find it taken again, tick after tick, until its peer gave up on
// it. In turn, the network thread waits at most one pass.
class WorldLock {
 public:
  void lock();
  void unlock();
  // Takes it only when nobody holds it or waits for it.
  bool try_lock();
  bool heldByCaller() const;

 private:
  std::mutex guard;
  std::condition_variable turnChanged;
  uint64_t nextTicket = 0;  // the next caller's turn
  uint64_t serving = 0;     // the turn that holds it, or is next to
  std::atomic<std::thread::id> owner{};
};

// Held by the main thread around its update and draw passes, and by a network
// thread around every change it makes to game state. Lock order: worldLock,
// then netObjectMutex, then netEventMutex; none is held across a socket wait.
extern WorldLock worldLock;
// Ends the program with a message naming `who` when the calling thread does
// not hold worldLock: game state written without it would race the main thread.
void requireWorldLock(const char* who);
