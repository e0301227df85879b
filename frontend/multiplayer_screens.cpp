#include "frontend/multiplayer_screens.h"

void runMultiplayerTypeScreen() {}
void runConnectScreen() {}
