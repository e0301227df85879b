/*
 * Runs a function on a pthread and lets its starter wait for the end with a time limit. Both sides
 * share one SysThread record, whose flags change under its mutex: threadMain sets done after fn
 * returns, a join that times out sets abandoned. The joiner frees the record of a thread that
 * ended in time, threadMain that of an abandoned one, so a handle is joined once at most.
 */
#include "platform/system/sys_thread.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

struct SysThread {
  pthread_t handle;
  void (*fn)(void*);
  void* arg;
  pthread_mutex_t mutex;
  pthread_cond_t ended;
  bool done;
  bool abandoned;
};

namespace {

void freeThread(SysThread* thread) {
  pthread_mutex_destroy(&thread->mutex);
  pthread_cond_destroy(&thread->ended);
  delete thread;
}

void* threadMain(void* raw) {
  SysThread* const thread = static_cast<SysThread*>(raw);
  thread->fn(thread->arg);
  pthread_mutex_lock(&thread->mutex);
  thread->done = true;
  const bool abandoned = thread->abandoned;
  pthread_cond_broadcast(&thread->ended);
  pthread_mutex_unlock(&thread->mutex);
  if (abandoned) freeThread(thread);
  return nullptr;
}

}  // namespace

SysThread* sysStartThread(void (*fn)(void*), void* arg, size_t stackBytes) {
  SysThread* thread = new SysThread{};
  thread->fn = fn;
  thread->arg = arg;
  pthread_mutex_init(&thread->mutex, nullptr);
  pthread_cond_init(&thread->ended, nullptr);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // pthreads refuse a smaller size; such a request, 0 included, gets the default stack.
  if (stackBytes >= static_cast<size_t>(PTHREAD_STACK_MIN)) pthread_attr_setstacksize(&attr, stackBytes);
  const int failed = pthread_create(&thread->handle, &attr, threadMain, thread);
  pthread_attr_destroy(&attr);
  if (failed) {
    freeThread(thread);
    return nullptr;
  }
  return thread;
}

bool sysJoinThread(SysThread* thread, int timeoutMs) {
  if (!thread) return true;
  timespec deadline;
  // A condition variable with default attributes measures its deadline on this clock.
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += timeoutMs / 1000;
  deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  // 800000000 ns plus 500 ms is 1300000000, carried to 1 s and 300000000 ns; the timed wait
  // rejects an uncarried value.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&thread->mutex);
  int waited = 0;
  while (!thread->done && waited != ETIMEDOUT) waited = pthread_cond_timedwait(&thread->ended, &thread->mutex, &deadline);
  const bool done = thread->done;
  if (!done) thread->abandoned = true;
  pthread_mutex_unlock(&thread->mutex);
  if (!done) {
    pthread_detach(thread->handle);
    return false;
  }
  // done is set before threadMain has finished with the record, so the join comes before the free.
  pthread_join(thread->handle, nullptr);
  freeThread(thread);
  return true;
}

void sysExitNow(int status) {
  // _exit does not write out stdio buffers.
  std::fflush(nullptr);
  _exit(status);
}
