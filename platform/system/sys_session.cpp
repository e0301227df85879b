#include "platform/system/sys_session.h"

#include <X11/Xlib.h>
#include <signal.h>

#include <csignal>
#include <cstdio>

#include "platform/system/sys_thread.h"

namespace {

volatile std::sig_atomic_t hangUp = 0;
void (*displayLostAction)() = nullptr;
bool displayLost = false;

constexpr int kDisplayLostStatus = 1;

void onHangUp(int) { hangUp = 1; }

// Xlib calls this when the connection is gone and ends the process if it
// returns, so it never does: its default would exit while the audio thread
// still holds the sound library, which then aborts.
int onDisplayLost(Display*) {
  if (displayLost) sysExitNow(kDisplayLostStatus);  // lost again while saving: nothing more to do
  displayLost = true;
  std::fprintf(stderr, "nyxarion2: the display was lost; saving and ending\n");
  if (displayLostAction) displayLostAction();
  sysExitNow(kDisplayLostStatus);
}

}  // namespace

void sysTreatHangUpAsQuit() {
  struct sigaction action{};
  action.sa_handler = onHangUp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
}

bool sysHangUpReceived() { return hangUp != 0; }

void sysOnDisplayLost(void (*saveAndStop)()) { displayLostAction = saveAndStop; }

void sysWatchDisplay() { XSetIOErrorHandler(onDisplayLost); }
