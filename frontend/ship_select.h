// The ship select and the ship-class table.
//
// The last screen before a local game in every mode but Classic: each player in
// turn sees his ship turning, its class with the five stats as numbers and bars
// and its special attacks, and confirms; the last confirmation opens the
// Mission level file and starts the run under the screen transition. In this
// edition the class cannot be changed: every ship is class A3.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

void runShipSelectScreen();

// What a ship class shows: its name, five stats 1..9 and up to three specials
// ("" where a class has fewer).
struct ShipClassInfo {
  const char* name;
  int32_t speed, armor, power, refire, charge;
  const char* specials[3];
};

// The display values of a ship class 0..6; any other class shows all stats 5
// and no names.
void getShipClassInfo(int32_t shipClass, ShipClassInfo& info);

// The colour of a stat bar of the given value: red, orange, yellow, yellow-green, green.
struct BarColour {
  uint8_t r, g;
};
BarColour statBarColour(int32_t value);

struct ShipSelectView {
  ScreenView screen;
  int32_t player;     // whose turn is shown
  int32_t shipClass;  // of that player's ship
};

// The decisions of one frame (fade, the ship's motion, input, hand-over).
ShipSelectView stepShipSelectScreen();
void drawShipSelectScreen(const ShipSelectView& view);
