/*
 * Counts in 100-ns units, ten million to the second, so a difference of two sysCounter readings
 * can go straight to sysSleep.
 */
#include "platform/system/sys_time.h"

#include <time.h>

#include <cerrno>

int64_t sysCounter() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
}

void sysSleep(int64_t counts) {
  if (counts <= 0) return;
  timespec wait;
  wait.tv_sec = static_cast<time_t>(counts / 10000000);
  wait.tv_nsec = static_cast<long>((counts % 10000000) * 100);
  // nanosleep puts the unslept rest back into wait, so an interrupted sleep goes on with that.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

int64_t sysTimeSeconds() { return static_cast<int64_t>(time(nullptr)); }
