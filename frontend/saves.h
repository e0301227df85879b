// The player's files saved at the moment they change, not only at the end:
// the high scores when the initials entry ends, the settings when the
// settings, controls or online-name screen is left and when a mode's
// progress is raised.
// A save that fails says so on screen as well as on standard error.
#pragma once

// The on-screen lines of a failed save.
extern const char* const kSettingsNotSavedText;
extern const char* const kHighScoresNotSavedText;

// Each saves now; false (and the line on screen) when it failed. They run
// on the main thread inside the update or draw pass, where the world lock is held.
bool saveSettingsNow();
bool saveHighScoresNow();
