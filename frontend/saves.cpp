#include "frontend/saves.h"

#include <cstring>

#include "frontend/high_scores.h"
#include "frontend/settings_table.h"
#include "platform/save_writer.h"
#include "platform/settings.h"
#include "world/messages.h"

const char* const kSettingsNotSavedText = "The settings could not be saved";
const char* const kHighScoresNotSavedText = "The high scores could not be saved";

bool saveSettingsNow() { return saveSettings(kSettingsTable); }

bool saveHighScoresNow() { return saveHighScores(); }

void showFailedSaves() {
  for (const char* what : takeFailedSaves()) {
    if (std::strcmp(what, kSettingsSaveName) == 0)
      postMessage(kSettingsNotSavedText, kMessageLife);
    else if (std::strcmp(what, kHighScoresSaveName) == 0)
      postMessage(kHighScoresNotSavedText, kMessageLife);
  }
}
