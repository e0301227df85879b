/*
 * Serves threads by ticket: lock() draws a number and waits until serving reaches it, and unlock()
 * moves serving on.
 */
#include "core/world_lock.h"

#include <cstdio>
#include <cstdlib>

WorldLock worldLock;

void WorldLock::lock() {
  std::unique_lock<std::mutex> hold(guard);
  const uint64_t ticket = nextTicket++;
  turnChanged.wait(hold, [this, ticket] { return serving == ticket; });
  owner.store(std::this_thread::get_id());
}

void WorldLock::unlock() {
  // Cleared first: once serving has moved on, this could erase the next holder's id.
  owner.store(std::thread::id());
  {
    std::lock_guard<std::mutex> hold(guard);
    ++serving;
  }
  // Wakes every waiter, since only the one whose ticket matches may go on.
  turnChanged.notify_all();
}

bool WorldLock::try_lock() {
  std::lock_guard<std::mutex> hold(guard);
  if (serving != nextTicket) return false;
  ++nextTicket;
  owner.store(std::this_thread::get_id());
  return true;
}

bool WorldLock::heldByCaller() const { return owner.load() == std::this_thread::get_id(); }

void requireWorldLock(const char* who) {
  if (worldLock.heldByCaller()) return;
  std::fprintf(stderr, "nyxarion2: %s called without the world lock\n", who);
  std::abort();
}
