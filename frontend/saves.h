// The player's files saved at the moment they change, not only at the end:
// the high scores when the initials entry ends, the settings when the
// settings, controls or online-name screen is left and when a mode's
// progress is raised.
// A save that fails says so on screen as well as on standard error.
#pragma once

// The on-screen lines of a failed save.
extern const char* const kSettingsNotSavedText;
extern const char* const kHighScoresNotSavedText;

// Each composes its file now and hands it to the save writer, which takes it
// to the disk while the frames go on; they are asked for on the main thread
// inside the update or draw pass, where the world lock is held. False, with
// the line on screen, when the save was held back (its file could not be
// read).
bool saveSettingsNow();
bool saveHighScoresNow();
// Puts the line of each save that failed since the last call on screen; the
// main thread calls it every frame, holding the world lock.
void showFailedSaves();
// Once, after the loads: a file that is there but could not be read is
// named on screen. The game plays on the defaults and leaves that file as it
// is; each save held back says so again.
void tellUnreadableFiles();
