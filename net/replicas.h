// The client's replicas of the server's objects.
#pragma once
#include <cstdint>

void updateRemoteObjects(float dt);
void drawRemoteObjects();
