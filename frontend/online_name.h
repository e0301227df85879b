// The online name.
#pragma once
#include <cstdint>

extern int32_t onlineName[12];
extern int32_t onlineNameLength;
void runOnlineNameScreen();
// The chat line's typed text as the online name (on the online-name screen only).
void setOnlineNameFromText(const char* text);
