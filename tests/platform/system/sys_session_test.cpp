// The signals that end a session, each tried in a child process of its own:
// what whoever started the game ignores stays ignored, once the shutdown
// says that it waits for the disk a quit signal ends the process at once, by
// that signal, and once the saves are done, with the exit's own status.
#include "platform/system/sys_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/save_writer.h"

namespace {

void noteSignal(int) {}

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

// Until the exit waits, the quit signals have a handler of the video
// system's that only asks for a quit, and a SIGHUP ours: neither is read any
// more. A signal before the wait is said, or once the saves are done, changes
// nothing; one after the line ends the process at once, by that signal.
TEST(SessionSignals, AQuitSignalDuringTheShutdownEndsTheProcessOnlyOnceTheWaitIsSaid) {
  const char* const waitLine = "nyxarion2: waiting\n";
  struct Case {
    int signal;
    const char* line;
  };
  const Case cases[] = {
      {SIGHUP, "nyxarion2: SIGHUP while the saves were on their way to the disk; ending now\n"},
      {SIGINT, "nyxarion2: SIGINT while the saves were on their way to the disk; ending now\n"},
      {SIGTERM, "nyxarion2: SIGTERM while the saves were on their way to the disk; ending now\n"},
  };
  for (const Case& c : cases) {
    for (const bool ignored : {false, true}) {
      SCOPED_TRACE(std::string(c.line) + (ignored ? " (ignored at the start)" : ""));
      const ChildEnd end = runInChild([&c, ignored, waitLine] {
        ::signal(c.signal, ignored ? SIG_IGN : noteSignal);
        sysHoldQuitSignals(0, 1);
        if (isIgnored(c.signal) != ignored) return 2;
        ::raise(c.signal);  // before the line: held
        ::raise(c.signal);
        sysSayWaitAndEndOnQuitSignal(waitLine);
        ::raise(c.signal);
        return 0;
      });
      if (ignored) {
        EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << "the ignored signal ended it";
        EXPECT_EQ(end.stderrText, waitLine);
      } else {
        ASSERT_TRUE(WIFSIGNALED(end.status)) << "the process went on, or exited with " << WEXITSTATUS(end.status);
        EXPECT_EQ(WTERMSIG(end.status), c.signal);
        EXPECT_EQ(end.stderrText, std::string(waitLine) + c.line) << "a signal before the line ended it";
      }
    }
  }
}

std::string quitLineOnceSaved(int signal) {
  const char* const name = signal == SIGHUP ? "SIGHUP" : (signal == SIGINT ? "SIGINT" : "SIGTERM");
  return std::string("nyxarion2: ") + name + " once the saves were done; ending now\n";
}

// The saves are done; what is left of the exit (the threads' stop, the
// window's close) may hang on a device or a display that no longer answers.
// A quit signal now ends the process at once with the status the exit ends
// with, whether the wait was said or not; one before, with no wait said,
// still changes nothing, and one ignored at the start stays ignored.
TEST(SessionSignals, AQuitSignalOnceTheSavesAreDoneEndsTheProcessWithTheExitsStatus) {
  const char* const waitLine = "nyxarion2: waiting\n";
  struct Case {
    const char* what;
    int savedStatus, failedStatus;
    bool waitSaid, allWritten;
    int status;
  };
  const Case cases[] = {
      {"every save written at once", 0, 1, false, true, 0},
      {"every save written after the wait", 0, 1, true, true, 0},
      {"a save failed after the wait", 0, 1, true, false, 1},
      {"a save failed at once", 0, 1, false, false, 1},
      {"a save held back, or a start that failed", 1, 1, false, true, 1},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(c.what) + ", " + quitLineOnceSaved(signal));
      const ChildEnd end = runInChild([&c, signal, waitLine] {
        ::signal(signal, noteSignal);
        sysHoldQuitSignals(c.savedStatus, c.failedStatus);
        ::raise(signal);  // before the saves are done, with no wait said: held
        if (c.waitSaid) sysSayWaitAndEndOnQuitSignal(waitLine);
        sysSavesDoneEndOnQuitSignal(c.allWritten);
        ::raise(signal);
        return 9;
      });
      ASSERT_TRUE(WIFEXITED(end.status)) << "a signal ended it: " << WTERMSIG(end.status);
      EXPECT_EQ(WEXITSTATUS(end.status), c.status) << "9: the signal once the saves were done changed nothing";
      EXPECT_EQ(end.stderrText, (c.waitSaid ? std::string(waitLine) : std::string()) + quitLineOnceSaved(signal));
    }
  }
  const ChildEnd ignored = runInChild([] {
    ::signal(SIGTERM, SIG_IGN);
    sysHoldQuitSignals(0, 1);
    sysSavesDoneEndOnQuitSignal(true);
    ::raise(SIGTERM);
    return 9;
  });
  EXPECT_TRUE(WIFEXITED(ignored.status) && WEXITSTATUS(ignored.status) == 9) << "the ignored signal ended it";
  EXPECT_EQ(ignored.stderrText, "");
}

// The save writer says that the saves are done where it finds the last one
// finished, before the stop returns: a quit signal after the stop ends the
// process with 0, or with the failed status when a save failed.
TEST(SessionSignals, TheStopOfTheSaveWriterEndsTheHoldWithTheSavesOutcome) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a save fails" : "every save is written");
    const ChildEnd end = runInChild([fails] {
      takeFailedSaves();  // an earlier test's, as the exit takes the session's before its saves
      sysHoldQuitSignals(0, 1);
      startSaveWriter();
      for (int i = 0; i < 3; ++i)
        saveInBackground("the settings", [fails, i](std::string&) {
          ::usleep(20000);
          errno = EIO;
          return !(fails && i == 1);
        });
      stopSaveWriter();
      ::raise(SIGTERM);  // the window's close hangs
      return 9;
    });
    ASSERT_TRUE(WIFEXITED(end.status)) << "a signal ended it: " << WTERMSIG(end.status);
    EXPECT_EQ(WEXITSTATUS(end.status), fails ? 1 : 0) << "9: the signal after the stop changed nothing";
    EXPECT_EQ(end.stderrText, quitLineOnceSaved(SIGTERM));
  }
}

}  // namespace
