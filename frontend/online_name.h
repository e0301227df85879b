// The online name.
#pragma once
#include <cstdint>

extern int32_t onlineName[12];
extern int32_t onlineNameLength;
void runOnlineNameScreen();
