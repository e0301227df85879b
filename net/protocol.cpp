#include "net/protocol.h"

void sendKnockbackEvent(int32_t /*kind*/) {}
