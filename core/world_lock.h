// The lock between the main thread and a network thread over game state.
#pragma once
#include <atomic>
#include <mutex>
#include <thread>

// A mutex that knows whether the calling thread holds it, so the stop can give
// it up for its wait only when the caller really holds it.
class WorldLock {
 public:
  void lock();
  void unlock();
  bool try_lock();
  bool heldByCaller() const;

 private:
  std::mutex mutex;
  std::atomic<std::thread::id> owner{};
};

// Held by the main thread around its update and draw passes, and by a network
// thread around every change it makes to game state. Lock order: worldLock,
// then netObjectMutex, then netEventMutex; none is held across a socket wait.
extern WorldLock worldLock;
// Ends the program with a message naming `who` when the calling thread does
// not hold worldLock: game state written without it would race the main thread.
void requireWorldLock(const char* who);
