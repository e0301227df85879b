// The server's mirrors of game objects.
#pragma once
#include <cstdint>

class GameObj;

// Wraps a new player bolt in a mirror (tag '&').
void mirrorPlayerShot(GameObj* shot);
