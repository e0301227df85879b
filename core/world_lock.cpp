#include "core/world_lock.h"

#include <cstdio>
#include <cstdlib>

WorldLock worldLock;

void WorldLock::lock() {
  mutex.lock();
  owner.store(std::this_thread::get_id());
}

void WorldLock::unlock() {
  owner.store(std::thread::id());
  mutex.unlock();
}

bool WorldLock::try_lock() {
  if (!mutex.try_lock()) return false;
  owner.store(std::this_thread::get_id());
  return true;
}

bool WorldLock::heldByCaller() const { return owner.load() == std::this_thread::get_id(); }

void requireWorldLock(const char* who) {
  if (worldLock.heldByCaller()) return;
  std::fprintf(stderr, "nyxarion2: %s called without the world lock\n", who);
  std::abort();
}
