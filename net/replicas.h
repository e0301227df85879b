// The client's replicas of the server's objects.
#pragma once
#include <cstddef>
#include <cstdint>

// Empties the replica lists at the start of a link (the caller holds
// netObjectMutex).
void clearRemoteObjects();
// Applies the records of a server message (the client thread, under worldLock).
void parseServerRecords(const char* text, size_t length);
void updateRemoteObjects(float dt);
void drawRemoteObjects();
