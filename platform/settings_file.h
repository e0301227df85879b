// The settings file "nx2config.cfg" on the disk: read at start-up, and
// saved merged with what another copy of the game in the folder saved into
// it meanwhile. What the file holds, and how it reads, is in settings.h.
#pragma once
#include "platform/settings.h"

extern const char* const kSettingsFileName;
// A save of the settings, as standard error names it (see saveInBackground).
extern const char* const kSettingsSaveName;  // "the settings"

// Sets the default key bindings, then reads the file; a missing file is
// written with the current values. A file that is there but cannot be read
// leaves the current values in force and is not written over in this
// session: each save of it is held back, with the reason on standard error.
void loadSettings(const SettingsTable& table);
// Composes the file now and hands it to the save writer. At the save's turn
// the writer reads the file as it is then and raises the rows that only
// rise to its values where they are higher (see writeMergedFile: a save
// another copy made meanwhile is merged with, not written over, and a file
// that cannot be read is not written over); every other line is this copy's. It writes the
// file through a temporary beside it, flushed to the disk before it takes
// the file's place, so a failed write or a crash leaves the old file whole.
// The rows it raised come back to the game through takeSavedMerges, never
// lowering a value the game raised again meanwhile. A write that fails says
// so on standard error and in takeFailedSaves. True when the save was handed
// over; false when it was held back.
bool saveSettings(const SettingsTable& table);

// The same, on any path. True when the file was read; false when there is
// none, or when it could not be read, which is said on standard error and
// holds back every save to that path until the next load.
bool loadSettingsFrom(const char* path, const SettingsTable& table);
// Saves the file at `path` as saveSettings does, but now, on the calling
// thread, taking the raised rows at once; false, with errno, when it failed.
bool saveSettingsTo(const char* path, const SettingsTable& table);
