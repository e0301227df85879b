#include "platform/system/sys_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

// Shared by the handle and the thread that reaps the child.
struct ChildState {
  pid_t pid = -1;
  std::mutex lock;
  bool ended = false;
};

// Waits for the child to end without reaping it, so its id cannot be reused
// while a kill may still be sent; then marks it ended and reaps it.
void reapWhenEnded(std::shared_ptr<ChildState> child) {
  siginfo_t info{};
  int result;
  do {
    result = waitid(P_PID, static_cast<id_t>(child->pid), &info, WEXITED | WNOWAIT);
  } while (result != 0 && errno == EINTR);
  std::lock_guard<std::mutex> hold(child->lock);
  child->ended = true;
  if (result == 0) waitpid(child->pid, nullptr, 0);
}

}  // namespace

struct SysProcess {
  std::shared_ptr<ChildState> child;
};

SysProcess* sysStartProcess(const char* path, const char* const* argv) {
  posix_spawn_file_actions_t files;
  if (posix_spawn_file_actions_init(&files) != 0) return nullptr;
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  // Whatever the libraries opened without close-on-exec stays with us.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int result = posix_spawn(&pid, path, &files, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (result != 0) return nullptr;

  auto child = std::make_shared<ChildState>();
  child->pid = pid;
  try {
    std::thread(reapWhenEnded, child).detach();
  } catch (const std::system_error&) {
    // Nothing could reap it later: end it now rather than leave a zombie.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return nullptr;
  }
  return new SysProcess{child};
}

bool sysProcessRunning(SysProcess* process) {
  if (!process) return false;
  std::lock_guard<std::mutex> hold(process->child->lock);
  return !process->child->ended;
}

void sysKillProcess(SysProcess* process) {
  if (!process) return;
  std::lock_guard<std::mutex> hold(process->child->lock);
  // Not yet reaped, so the id is still our child's.
  if (!process->child->ended) kill(process->child->pid, SIGKILL);
}

void sysReleaseProcess(SysProcess* process) { delete process; }
