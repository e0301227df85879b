#include "world/cutscenes.h"

void initCutscenes() {}
void connectCutscenePlayer() {}
void updateCutscene(float /*dt*/) {}
void processCutsceneRequests() {}
void updateDialogueBox(float /*dt*/) {}
void drawDialogueBox() {}
