#include "frontend/online_name.h"

int32_t onlineName[12] = {};
int32_t onlineNameLength = 0;
void runOnlineNameScreen() {}
void setOnlineNameFromText(const char* /*text*/) {}
