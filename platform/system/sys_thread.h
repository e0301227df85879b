// Threads with a timed join, for the audio and network threads.
#pragma once
#include <cstddef>

struct SysThread;

// Starts fn(arg) on a new thread with the given stack size; null on failure.
SysThread* sysStartThread(void (*fn)(void*), void* arg, size_t stackBytes);
// Waits up to timeoutMs for the thread to end. True: it ended and the handle
// is freed. False: it is still running; the handle is left to it (detached).
bool sysJoinThread(SysThread* thread, int timeoutMs);
// Ends the process at once with the given status, without running static
// destructors: used when a thread did not stop and may still touch them.
[[noreturn]] void sysExitNow(int status);
