// The front end's own state: as the program starts and afresh for each run,
// and the answers to what play asks of the screens.
#pragma once

// The front end's start-up initialisation; loads the high-score file and the
// leaderboard's configuration.
void initFrontEnd();
void initFrontEndState();
// The screens afresh for a new run: the HUD's layout and its "Double Chain!"
// timer, the score entry and the leaderboard upload.
void resetScreensForNewRun();
// Saves a mode's raised progress at once (the settings file keeps it).
void saveRaisedProgress();
// Answers what play asks of the screens (the hooks of world/stages and world/messages).
void connectScreensToPlay();
