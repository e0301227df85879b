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
// that found it (the main thread, in an event poll or a buffer swap): it may
// save files and stop threads but must not use the window. Then the process
// ends with status 1, after one line on standard error.
void sysOnDisplayLost(void (*saveAndStop)());
// Installs the handler on the display library; called by the video start
// and after each window creation.
void sysWatchDisplay();

// The shutdown waits for its saves, however long the disk takes; nothing
// reads a quit any more. From now on SIGINT, SIGTERM and SIGHUP change
// nothing (a quick double Ctrl-C, a supervisor's repeated TERM): the exit goes
// on to its end and its status. Called when the exit begins to wait, and
// again once its saves are done, which lifts sysSayWaitAndEndOnQuitSignal. A
// signal ignored by whoever started the game stays ignored.
void sysHoldQuitSignals();
// Writes `line` on standard error (the exit says that it waits for the disk);
// from then on, while the quit signals are held, the next one ends the
// process at once, after one line on standard error, by that signal's default
// action: whoever started the game (a shell, a script) sees that a signal
// ended it before its saves were done. One that comes while the line is being
// written ends it just after the line. A file a save was writing stays whole,
// the old one or the new.
void sysSayWaitAndEndOnQuitSignal(const char* line);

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
