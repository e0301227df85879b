// The cutscene player, its scripts and the dialogue box.
#pragma once
#include <cstdint>

void initCutscenes();
void connectCutscenePlayer();
void updateCutscene(float dt);
void processCutsceneRequests();
void updateDialogueBox(float dt);
void drawDialogueBox();
