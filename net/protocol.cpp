#include "net/protocol.h"

void sendExplosionEvent(float /*x*/, float /*y*/, float /*z*/, int32_t /*kind*/) {}
void sendChatText(const char* /*text*/) {}
void sendKnockbackEvent(int32_t /*kind*/) {}
void sendDoubleChainEvent() {}
