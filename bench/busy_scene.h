// A busy play scene for the frame-time benchmark: two ships firing through a
// crowd of enemies, their shots and explosions, kept that busy every frame.
#pragma once

struct BusySceneCounts {
  int enemies = 0;
  int enemyShots = 0;
  int explosions = 0;  // blasts still burning
  int particles = 0;   // their particles
};

// Starts a two-player Enhanced run and puts the game in play.
void prepareBusyScene();
// Tops the scene up before a frame: enemies, enemy shots, explosions, both
// fire buttons held, and the ships kept alive and the stage from ending.
void keepSceneBusy();
// What the scene holds now.
BusySceneCounts countBusyScene();
