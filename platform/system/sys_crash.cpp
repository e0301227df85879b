#include "platform/system/sys_crash.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int kMaxFrames = 64;
// Room for the report when the crash is a stack overflow on the main thread.
constexpr size_t kAltStackBytes = 64 * 1024;
alignas(16) char altStack[kAltStackBytes];

// Only async-signal-safe calls from here on: write, backtrace (its library is
// loaded at install time), backtrace_symbols_fd, raise.
void writeText(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGABRT: return "SIGABRT";
    case SIGSEGV: return "SIGSEGV";
    default: return "a fatal signal";
  }
}

void reportCrash(int signal) {
  writeText("nyxarion2: crashed on ");
  writeText(signalName(signal));
  writeText("; backtrace:\n");
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  // The handler was reset to the default on entry: the signal raised again
  // ends the process as it would have without us once this returns. A fault
  // of the code itself would also come back when the instruction reruns.
  raise(signal);
}

}  // namespace

void sysInstallCrashReport() {
  // The first backtrace loads the unwinder, which must not happen in a handler.
  void* warmUp[1];
  backtrace(warmUp, 1);

  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  const bool haveAltStack = sigaltstack(&stack, nullptr) == 0;

  struct sigaction action{};
  action.sa_handler = reportCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | (haveAltStack ? SA_ONSTACK : 0);
  sigaction(SIGABRT, &action, nullptr);
  sigaction(SIGSEGV, &action, nullptr);
}
