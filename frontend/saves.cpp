/*
 * Saves the settings and high scores on request and puts a message on screen when that fails. A
 * refusal shows at once through the false result, while a later failure is collected by
 * showFailedSaves.
 */
#include "frontend/saves.h"

#include <cstring>
#include <string>

#include "frontend/high_scores.h"
#include "frontend/settings_table.h"
#include "platform/save_writer.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "world/messages.h"

const char* const kSettingsNotSavedText = "The settings could not be saved";
const char* const kHighScoresNotSavedText = "The high scores could not be saved";

// A save held back (its file could not be read) is told at once; one that
// fails on the disk comes back through showFailedSaves.
bool saveSettingsNow() {
  if (saveSettings(kSettingsTable)) return true;
  postMessage(kSettingsNotSavedText, kMessageLife);
  return false;
}

bool saveHighScoresNow() {
  if (saveHighScores()) return true;
  postMessage(kHighScoresNotSavedText, kMessageLife);
  return false;
}

void showFailedSaves() {
  // Names are compared by content, and one that matches neither file is passed over without a
  // message.
  for (const char* what : takeFailedSaves()) {
    if (std::strcmp(what, kSettingsSaveName) == 0)
      postMessage(kSettingsNotSavedText, kMessageLife);
    else if (std::strcmp(what, kHighScoresSaveName) == 0)
      postMessage(kHighScoresNotSavedText, kMessageLife);
  }
}

namespace {

void tellUnreadable(const char* fileName, const char* reason) {
  // A null reason means there is nothing to tell about this file.
  if (!reason) return;
  // The string must outlive the postMessage call, which gets a pointer into it.
  const std::string line = std::string(fileName) + " could not be read (" + reason + "); it is left as it is";
  postMessage(line.c_str(), kMessageLife);
}

}  // namespace

void tellUnreadableFiles() {
  tellUnreadable(kSettingsFileName, heldBackReason(kSettingsFileName));
  tellUnreadable(kHighScoreFileName, heldBackReason(kHighScoreFileName));
}
