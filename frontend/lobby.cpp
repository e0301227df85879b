#include "frontend/lobby.h"

void runLobbyScreen() {}
