// The settings file "nx2config.cfg": 21 lines in a fixed order.
#pragma once
#include <iosfwd>

extern const char* const kSettingsFileName;

// Sets the default key bindings, then reads the file; a missing file is
// written with the current values.
void loadSettings();
// Writes the file through a temporary beside it, so a failed write leaves the
// old file whole; a failure is reported on standard error.
void saveSettings();

// The readers and writers behind them, on any stream or path.
void readSettings(std::istream& in);
void writeSettings(std::ostream& out);
bool loadSettingsFrom(const char* path);
bool saveSettingsTo(const char* path);
