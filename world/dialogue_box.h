// The dialogue box of the cutscenes: a panel at the top of the screen that
// opens over 20 frame units, shows up to five lines and closes over 10.
#pragma once
#include <cstdint>
#include <string>

#include "world/cutscene_scripts.h"

enum DialogueBoxState { DB_HIDDEN = 0, DB_START = 1, DB_OPENING = 2, DB_OPEN = 3, DB_CLOSING = 4 };

constexpr float kDialogueOpenTime = 20.0f;
constexpr float kDialogueHideTime = 30.0f;  // boxTime at which a closing box is gone
// An open box starts closing once its line has no more than this left to stay.
constexpr float kDialogueCloseLead = 10.0f;

struct DialogueBox {
  float boxTime = 0.0f;    // time of the opening and closing animation
  float panelFade = 0.0f;  // opacity factor of the panel
  int32_t state = DB_HIDDEN;
  // The texts drawn, owned here: a box shows only lines that were read whole.
  std::string lines[kDialogueLines];
};
extern DialogueBox dialogueBox;
// Opacity of the dialogue text, 0 to 255.
extern int32_t dialogueTextAlpha;

// A new line: the box (re)starts its opening with these texts.
void showDialogueLine(const DialogueRecord& record);
// A showing box starts closing.
void closeDialogueBox();
// Hidden at once, without an animation (a new game).
void hideDialogueBox();

void updateDialogueBox(float dt);
void drawDialogueBox();
// Where line k's text starts, in window pixels (y upward), and the widest a
// line may be to stay inside the panel's inner rectangle, for a window height
// (the box keeps its size against a centred 4:3 area).
float dialogueLineX();
float dialogueLineY(int k);
float dialogueLineRoom(int32_t windowHeight);
