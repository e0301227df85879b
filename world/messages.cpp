#include "world/messages.h"

void initMessageMng() {}
void handleChatInput() {}
void updateMessages(float /*dt*/) {}
void drawMessages() {}
