// The wire protocol: the message formats and the event writers.
#pragma once
#include <cstdint>

// Writes an explosion event for the client; only a server writes it.
void sendExplosionEvent(float x, float y, float z, int32_t kind);
// Sends a chat line to the peer with the "Server: " or "Client: " prefix.
void sendChatText(const char* text);
// Tells the client that its ship fired a charge (1) or super charge (2) bolt.
void sendKnockbackEvent(int32_t kind);
// Tells the client that a laser shot made a Double Chain.
void sendDoubleChainEvent();
