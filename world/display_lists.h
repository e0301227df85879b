// The world's display lists: what every (re)built GL context gets from the
// enemies, the power-ups, the explosions and the ships.
#pragma once

// Hands the world's builders to the mesh registry (once is enough; again does nothing).
void registerWorldDisplayLists();
