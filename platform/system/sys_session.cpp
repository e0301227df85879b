#include "platform/system/sys_session.h"

#include <X11/Xlib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/system/sys_thread.h"

namespace {

volatile std::sig_atomic_t hangUp = 0;
void (*displayLostAction)(int status) = nullptr;
bool displayLost = false;

constexpr int kDisplayLostStatus = 1;

void onHangUp(int) { hangUp = 1; }

// What a signal does while a box is up: the status it ends the process
// with, -1 for nothing of its own.
volatile std::sig_atomic_t boxSignalStatus = -1;
volatile std::sig_atomic_t boxUp = 0;
pid_t boxOwner = 0;  // the game's process, not a box's own
constexpr int kQuitSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr int kQuitSignalCount = 3;
struct sigaction actionsBeforeBox[kQuitSignalCount];
bool boxActionsSet[kQuitSignalCount] = {};
bool forkHookAdded = false;

void writeLine(const char* text, size_t length) {
  const ssize_t written = write(STDERR_FILENO, text, length);
  static_cast<void>(written);  // nothing more can be done about it here
}

// One line naming a quit signal and what it does now, in one write so that
// no other thread's line comes between; async-signal-safe.
void sayQuitSignal(int signal, const char* rest) {
  const char* const name =
      signal == SIGHUP ? "nyxarion2: SIGHUP " : (signal == SIGINT ? "nyxarion2: SIGINT " : "nyxarion2: SIGTERM ");
  char line[160];
  size_t length = 0;
  for (const char* part : {name, rest})
    for (const char* c = part; *c != '\0' && length < sizeof line; ++c) line[length++] = *c;
  writeLine(line, length);
}

// Only async-signal-safe calls. SDL shows an X11 box in a child process of
// its own, which has this handler too: that one just goes.
void endForSignalDuringBox(int signal) {
  if (getpid() == boxOwner) sayQuitSignal(signal, "while a start-up box was up; ending\n");
  _exit(boxSignalStatus);
}

// What a quit signal does once the exit waits for its saves. The handler
// may run on any thread, while the main thread says the wait or the writer
// finds the saves done: lock-free atomics, which a handler may use.
enum QuitStage { QS_HOLD, QS_ENDS_NOW, QS_SAVES_DONE };
std::atomic<int> quitStage{QS_HOLD};
// The exit's statuses, and the one of them a signal ends it with once the saves are done.
std::atomic<int> statusIfSaved{0};
std::atomic<int> statusIfFailed{1};
std::atomic<int> statusOnceSaved{0};
// A quit signal taken in QS_HOLD; the wait's line clears it before it is written.
std::atomic<int> quitHeld{0};
std::atomic<bool> endingForQuit{false};
bool quitSignalsTaken = false;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Only async-signal-safe calls. The saves are on the disk: the status is the
// one the exit would end with, and the threads and the window go with the process.
[[noreturn]] void endForQuitOnceSaved(int signal) {
  if (!endingForQuit.exchange(true)) sayQuitSignal(signal, "once the saves were done; ending now\n");
  _exit(statusOnceSaved.load());
}

// Only async-signal-safe calls. In a handler the signal is blocked until it
// returns, and is then delivered by its default action.
void endForQuitDuringShutdown(int signal) {
  if (endingForQuit.exchange(true)) return;  // another thread is ending the process
  sayQuitSignal(signal, "while the saves were on their way to the disk; ending now\n");
  struct sigaction byDefault{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
}

void endForQuitAtStage(int stage, int signal) {
  if (stage == QS_SAVES_DONE) endForQuitOnceSaved(signal);
  endForQuitDuringShutdown(signal);
}

void onQuitSignalDuringShutdown(int signal) {
  const int stage = quitStage.load();
  if (stage != QS_HOLD) return endForQuitAtStage(stage, signal);
  quitHeld.store(signal);
  // The wait was said meanwhile: whichever takes the held signal, this
  // handler or the one that said it, ends with it.
  const int now = quitStage.load();
  if (now != QS_HOLD && quitHeld.exchange(0) != 0) endForQuitAtStage(now, signal);
}

void takeQuitSignalsForShutdown() {
  struct sigaction action{};
  action.sa_handler = onQuitSignalDuringShutdown;
  sigemptyset(&action.sa_mask);
  for (const int signal : kQuitSignals) sigaddset(&action.sa_mask, signal);  // one line at a time
  action.sa_flags = SA_RESTART;  // the saves' writes and flushes go on
  for (const int signal : kQuitSignals) {
    struct sigaction before{};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;  // nohup
    sigaction(signal, &action, nullptr);
  }
}

bool inBoxProcess() { return boxOwner != 0 && getpid() != boxOwner; }

// In a process forked while a box is up (the box's own): it ends when the
// game does, however the game ends, so no box is left behind on the screen.
void tieBoxProcessToGame() {
  if (!boxUp) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != boxOwner) _exit(1);  // the game ended before the tie held
}

void takeQuitSignalsForBox() {
  struct sigaction action{};
  action.sa_handler = endForSignalDuringBox;
  sigfillset(&action.sa_mask);
  for (int i = 0; i < kQuitSignalCount; ++i) {
    boxActionsSet[i] = false;
    if (sigaction(kQuitSignals[i], nullptr, &actionsBeforeBox[i]) != 0) continue;
    if (actionsBeforeBox[i].sa_handler == SIG_IGN) continue;  // ignored by whoever started the game (nohup)
    boxActionsSet[i] = sigaction(kQuitSignals[i], &action, nullptr) == 0;
  }
}

// Xlib calls this when the connection is gone and ends the process if it
// returns, so it never does: its default would exit while the audio thread
// still holds the sound library, which then aborts.
int onDisplayLost(Display*) {
  // A box's own process (see tieBoxProcessToGame) has the game's memory but
  // none of its threads: the game itself saves when it finds the display gone.
  if (inBoxProcess()) _exit(kDisplayLostStatus);
  if (displayLost) sysExitNow(kDisplayLostStatus);  // lost again while saving: nothing more to do
  displayLost = true;
  // Lost in the window's close, after the exit's saves: these are saves
  // again, which a quit signal does not cut short.
  quitStage.store(QS_HOLD);
  std::fprintf(stderr, "nyxarion2: the display was lost; saving and ending\n");
  if (displayLostAction) displayLostAction(kDisplayLostStatus);
  sysExitNow(kDisplayLostStatus);
}

}  // namespace

void sysTreatHangUpAsQuit() {
  struct sigaction before{};
  if (sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;  // nohup
  struct sigaction action{};
  action.sa_handler = onHangUp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
}

bool sysHangUpReceived() { return hangUp != 0; }

void sysHoldQuitSignals(int savedStatus, int failedStatus) {
  statusIfSaved.store(savedStatus);
  statusIfFailed.store(failedStatus);
  quitStage.store(QS_HOLD);
  quitHeld.store(0);
  if (quitSignalsTaken) return;
  quitSignalsTaken = true;
  takeQuitSignalsForShutdown();
}

void sysSayWaitAndEndOnQuitSignal(const char* line) {
  quitHeld.store(0);  // a quit signal before the line changes nothing
  writeLine(line, std::strlen(line));
  quitStage.store(QS_ENDS_NOW);
  if (const int held = quitHeld.exchange(0)) endForQuitDuringShutdown(held);
}

void sysSavesDoneEndOnQuitSignal(bool allWritten) {
  statusOnceSaved.store(allWritten ? statusIfSaved.load() : statusIfFailed.load());
  quitStage.store(QS_SAVES_DONE);  // a signal held before, with no wait said, still changes nothing
}

void sysOnDisplayLost(void (*saveAndStop)(int status)) { displayLostAction = saveAndStop; }

void sysWatchDisplay() { XSetIOErrorHandler(onDisplayLost); }

void sysEndBoxesOnSignal(int status) { boxSignalStatus = status; }

void sysBoxOpening() {
  boxOwner = getpid();
  if (!forkHookAdded) forkHookAdded = pthread_atfork(nullptr, nullptr, tieBoxProcessToGame) == 0;
  if (boxSignalStatus >= 0) takeQuitSignalsForBox();
  boxUp = 1;
}

void sysBoxClosed() {
  // The game's own handlers first: a signal from here on is the running game's quit.
  for (int i = 0; i < kQuitSignalCount; ++i) {
    if (boxActionsSet[i]) sigaction(kQuitSignals[i], &actionsBeforeBox[i], nullptr);
    boxActionsSet[i] = false;
  }
  boxUp = 0;
}
