#include "world/cutscenes.h"

int32_t levelCutsceneRequest = 0;

void initCutscenes() {}
void connectCutscenePlayer() {}
void updateCutscene(float /*dt*/) {}
void processCutsceneRequests() {}
void updateDialogueBox(float /*dt*/) {}
void drawDialogueBox() {}
