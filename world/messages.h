// On-screen messages and the chat line.
#pragma once
#include <cstdint>

void initMessageMng();
void handleChatInput();
void updateMessages(float dt);
void drawMessages();
