// The cutscene player, its scripts and the dialogue box.
#pragma once
#include <cstdint>

enum CutsceneRequest { CR_STOP_RESET = -2, CR_STOP = -1, CR_NONE = 0, CR_RUNNING = 99 };

// Intro and level cutscene requests: 1..8 start cutscene N.
extern int32_t levelCutsceneRequest;

void initCutscenes();
void connectCutscenePlayer();
void updateCutscene(float dt);
void processCutsceneRequests();
void updateDialogueBox(float dt);
void drawDialogueBox();
