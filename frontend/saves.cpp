#include "frontend/saves.h"

#include <string>

#include "frontend/high_scores.h"
#include "frontend/settings_table.h"
#include "platform/settings.h"
#include "world/messages.h"

const char* const kSettingsNotSavedText = "The settings could not be saved";
const char* const kHighScoresNotSavedText = "The high scores could not be saved";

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

namespace {

void tellUnreadable(const char* fileName, const char* reason) {
  if (!reason) return;
  const std::string line = std::string(fileName) + " could not be read (" + reason + "); it is left as it is";
  postMessage(line.c_str(), kMessageLife);
}

}  // namespace

void tellUnreadableFiles() {
  tellUnreadable(kSettingsFileName, settingsUnreadableReason());
  tellUnreadable(kHighScoreFileName, highScoresUnreadableReason());
}
