// Real threads on the world lock (run with the network tests, under ThreadSanitizer too).
#include "core/world_lock.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The main thread gives the world up between its passes only for a moment; a
// network thread that asked for it meanwhile gets it before the next pass,
// even one that the system runs last (as on a loaded machine: a plain mutex
// then let the main thread in again for hundreds of passes).
TEST(WorldLock, AWaitingThreadGetsItBeforeTheHolderTakesItAgain) {
  std::atomic<int> passes{0};
  std::atomic<bool> running{true};
  std::thread main([&] {
    while (running) {  // pass after pass, with no gap between them
      worldLock.lock();
      ++passes;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      worldLock.unlock();
    }
  });
  std::thread network([&] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
    for (int i = 0; i < 200; ++i) {
      const int before = passes;
      worldLock.lock();
      EXPECT_TRUE(worldLock.heldByCaller());
      const int after = passes;
      worldLock.unlock();
      EXPECT_LE(after - before, 1) << "asked during pass " << before;
    }
  });
  network.join();
  running = false;
  main.join();
  EXPECT_FALSE(worldLock.heldByCaller());
  EXPECT_TRUE(worldLock.try_lock());
  worldLock.unlock();
}

}  // namespace
