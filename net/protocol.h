// The wire protocol: message texts and the event writers.
#pragma once
#include <cstdint>

// Tells the client that its ship fired a charge (1) or super charge (2) bolt.
void sendKnockbackEvent(int32_t kind);
