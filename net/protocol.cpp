#include "net/protocol.h"

void sendExplosionEvent(float /*x*/, float /*y*/, float /*z*/, int32_t /*kind*/) {}
void sendChatText(const char* /*text*/) {}
