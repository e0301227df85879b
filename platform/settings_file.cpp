#include "platform/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/save_hand_back.h"
#include "platform/save_writer.h"
#include "platform/system/sys_file.h"

const char* const kSettingsFileName = "nx2config.cfg";
const char* const kSettingsSaveName = "the settings";

namespace {

// A row that only rises, as a save has it.
struct RisingValues {
  size_t index;  // the entry's place in the table
  const NumbersSetting* entry;
  std::vector<int32_t> values;
};

// A save of the settings as it was asked for: each entry's line then, and
// the values of the rows that only rise, which the writer raises to the
// file's at the save's turn without touching any setting's variable.
struct SettingsSave {
  std::string path;
  SettingsTable table;
  std::vector<std::string> lines;
  std::vector<RisingValues> rising;
};

SettingsSave settingsSaveOf(const char* path, const SettingsTable& table) {
  SettingsSave save{path, table, entryLines(table), {}};
  for (size_t e = 0; e < table.count; ++e)
    if (const NumbersSetting* const row = table.entries[e]->risingRow()) save.rising.push_back({e, row, row->values()});
  return save;
}

// Each rising row at the higher of its values and the file's, where the
// file's line for it reads whole: a damaged or missing row raises nothing.
void raiseToFile(std::vector<RisingValues>& rising, const SettingsTable& table, const std::string& onDisk) {
  const std::vector<std::string> lines = placedLines(onDisk, table);
  for (RisingValues& row : rising) {
    const std::string& line = lines[row.index];
    std::vector<int32_t> found;
    if (line.empty() || !row.entry->valuesOf(line, found)) continue;
    for (size_t i = 0; i < found.size() && i < row.values.size(); ++i)
      row.values[i] = std::max(row.values[i], found[i]);
  }
}

// The save's text, its rising rows at these values.
std::string textOf(const SettingsSave& save, const std::vector<RisingValues>& rising) {
  std::vector<std::string> lines = save.lines;
  for (const RisingValues& row : rising) {
    std::ostringstream out;
    row.entry->writeValues(out, row.values);
    lines[row.index] = out.str();
  }
  return settingsText(lines);
}

// Raises the rows that only rise to what a save wrote. It never lowers a
// value: the game may have raised it again since the save was asked for.
void takeRises(const std::vector<RisingValues>& rising) {
  for (const RisingValues& row : rising) row.entry->raiseTo(row.values);
}

// One save of the settings, from the read of the file to its rename with no
// other copy of the game saving it in between (see writeMergedFile).
bool writeSettingsSave(const SettingsSave& save, std::string& failedPath) {
  const auto compose = [&save](bool present, const std::string& onDisk, std::string& merged, std::string&) {
    // From the values asked for each time: a file read before may since have been replaced.
    auto rising = std::make_shared<std::vector<RisingValues>>(save.rising);
    if (present) raiseToFile(*rising, save.table, onDisk);
    merged = textOf(save, *rising);
    // Taken even when the write fails: what was raised is the file's, there still.
    postSavedMerge(kSettingsSaveName, [rising] {
      takeRises(*rising);
      return true;
    });
    return true;
  };
  // One byte past the limit, as the loader reads, tells the reader the file goes on.
  return writeMergedFile(kSettingsSaveName, save.path.c_str(), kSettingsReadLimit + 1, compose, failedPath);
}

}  // namespace

bool loadSettingsFrom(const char* path, const SettingsTable& table) {
  releaseSaves(path);
  dropSavedMerge(kSettingsSaveName);  // a save's rows from before are not this file's
  std::string bytes, reason;
  // One byte past the limit tells the reader the file goes on.
  const SysFileRead read = sysReadFile(path, bytes, reason, kSettingsReadLimit + 1);
  if (read == SF_MISSING) return false;
  if (read == SF_UNREADABLE) {
    holdBackSaves(kSettingsSaveName, path, reason);
    return false;
  }
  std::istringstream in(bytes);
  // A few notes tell the player what went wrong; a file of garbage would give hundreds.
  constexpr size_t kNotesShown = 8;
  const std::vector<std::string> notes = readSettings(in, table);
  for (size_t i = 0; i < notes.size() && i < kNotesShown; ++i)
    std::fprintf(stderr, "nyxarion2: %s: %s\n", path, notes[i].c_str());
  if (notes.size() > kNotesShown)
    std::fprintf(stderr, "nyxarion2: %s has %zu more such lines\n", path, notes.size() - kNotesShown);
  return true;
}

bool saveSettingsTo(const char* path, const SettingsTable& table) {
  if (const char* reason = heldBackReason(path)) return sayHeldBack(kSettingsSaveName, path, reason);
  std::string failedPath;
  const bool written = writeSettingsSave(settingsSaveOf(path, table), failedPath);
  const int failure = errno;
  takeSavedMerge(kSettingsSaveName);
  errno = failure;
  return written;
}

void loadSettings(const SettingsTable& table) {
  std::memcpy(keyBindings, kDefaultKeyBindings, sizeof keyBindings);
  if (!loadSettingsFrom(kSettingsFileName, table) && !heldBackReason(kSettingsFileName)) saveSettings(table);
}

bool saveSettings(const SettingsTable& table) {
  if (const char* reason = heldBackReason(kSettingsFileName))
    return sayHeldBack(kSettingsSaveName, kSettingsFileName, reason);
  const auto save = std::make_shared<const SettingsSave>(settingsSaveOf(kSettingsFileName, table));
  saveInBackground(kSettingsSaveName, [save](std::string& failedPath) { return writeSettingsSave(*save, failedPath); });
  takeSavedMerge(kSettingsSaveName);  // written already when the writer is not running
  return true;
}
