// The signals that end a session, each tried in a child process of its own:
// what whoever started the game ignores stays ignored.
#include "platform/system/sys_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct ChildEnd {
  int status;          // as waitpid gives it
  std::string stderrText;
};

// Runs `body` in a forked child with its standard error on a pipe; the child
// ends with the status `body` returns, unless a signal ends it first.
template <typename Body>
ChildEnd runInChild(Body body) {
  int pipeEnds[2];
  EXPECT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[0]);
    ::_exit(body());
  }
  ::close(pipeEnds[1]);
  ChildEnd end{0, ""};
  char chunk[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) end.stderrText.append(chunk, got);
  ::close(pipeEnds[0]);
  EXPECT_EQ(::waitpid(child, &end.status, 0), child);
  return end;
}

bool isIgnored(int signal) {
  struct sigaction now{};
  return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// nohup, or a shell's trap '' HUP: a closing terminal's SIGHUP does not end
// the game. Not ignored, it is the game's quit.
TEST(SessionSignals, AHangUpIgnoredByWhoeverStartedTheGameStaysIgnored) {
  for (const bool ignored : {true, false}) {
    SCOPED_TRACE(ignored ? "ignored at the start" : "not ignored");
    const ChildEnd end = runInChild([ignored] {
      ::signal(SIGHUP, ignored ? SIG_IGN : SIG_DFL);
      sysTreatHangUpAsQuit();
      if (isIgnored(SIGHUP) != ignored) return 2;
      ::raise(SIGHUP);
      return sysHangUpReceived() == !ignored ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(end.status)) << "a signal ended it: " << WTERMSIG(end.status);
    EXPECT_EQ(WEXITSTATUS(end.status), 0) << "2: the ignored hang-up was taken over; 3: it was not received";
  }
}

}  // namespace
