// Ways a session ends from outside the game, turned into an orderly end: a
// hang-up (a closed terminal, a logout), the display going away (the
// desktop session ends, an X forwarding drops, the X server restarts), and
// a quit signal while a start-up box waits for its answer.
#pragma once

// From now on SIGHUP ends the game as SIGTERM does: the event loop receives
// a quit (the game then saves and shuts down). A SIGHUP ignored by whoever
// started the game (nohup) stays ignored.
void sysTreatHangUpAsQuit();
// True once a hang-up came; the event loop turns it into a quit.
bool sysHangUpReceived();

// When the connection to the display breaks, `saveAndStop` runs on the thread
// that found it (the main thread, in an event poll or a buffer swap), handed
// the status the process ends with: it may save files and stop threads but
// must not use the window. Then the process ends with that status, after one
// line on standard error.
void sysOnDisplayLost(void (*saveAndStop)(int status));
// Installs the handler on the display library; called by the video start
// and after each window creation.
void sysWatchDisplay();

// The shutdown waits for its saves, however long the disk takes; nothing
// reads a quit any more. From now on SIGINT, SIGTERM and SIGHUP change
// nothing (a quick double Ctrl-C, a supervisor's repeated TERM) until the
// wait is said (sysSayWaitAndEndOnQuitSignal) or the saves are done
// (sysSavesDoneEndOnQuitSignal). `savedStatus` is the exit's status when
// every save it waits for reaches the disk, `failedStatus` when one does not.
// Called when the exit begins to wait. A signal ignored by whoever started the game stays ignored.
void sysHoldQuitSignals(int savedStatus, int failedStatus);
// Writes `line` on standard error (the exit says that it waits for the disk);
// from then on, while the saves are on their way, the next quit signal ends
// the process at once, after one line on standard error, by that signal's
// default action: whoever started the game (a shell, a script) sees that a
// signal ended it before its saves were done. One that comes while the line
// is being written ends it just after the line. A file a save was writing
// stays whole, the old one or the new.
void sysSayWaitAndEndOnQuitSignal(const char* line);
// The saves the exit waits for are done, `allWritten` when each reached the
// disk. From now on a quit signal ends the process at once, after one line
// on standard error, with the exit's own status (see sysHoldQuitSignals):
// nothing is lost by it, and what is left of the exit (the threads' stop, the
// window's close) may hang on a device or a display that no longer answers.
// Called where the last save is found done, so that no signal after it ends
// the process by that signal.
void sysSavesDoneEndOnQuitSignal(bool allWritten);

// A start-up box (a failure, the fullscreen question) waits in an event loop
// of its own, where no quit is read. From now on SIGHUP, SIGINT and SIGTERM
// that come while a box is up end the process at once with `status`, what
// closing the box leads to, and the box goes with it. -1 makes boxes wait
// for their answer again (the running game reads the quit after the box).
void sysEndBoxesOnSignal(int status);
// The message boxes bracket their wait with these. A box's own process (SDL
// shows an X11 box in a child of the game) ends when the game does, and on a
// lost display leaves the saving to the game.
void sysBoxOpening();
void sysBoxClosed();
