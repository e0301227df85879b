// The link as every floor sees it: this game's role and the phase shared with
// the peer, and the events that go out with the next message.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

enum NetPhase { NP_LOBBY = 0, NP_STARTED = 1, NP_GAME_OVER_SEEN = 997, NP_GAME_OVER = 998, NP_PAUSED = 999 };

enum NetMode { NM_OFF = 0, NM_SERVER = 1, NM_CLIENT = 2, NM_LISTENING = 3, NM_CONNECTING = 4 };

// Role and link state; written only by the network code (NM_OFF also tells a
// thread loop to end).
extern std::atomic<int32_t> netMode;
// The phase shared with the peer: NP_* or a stage number.
extern std::atomic<int32_t> netPhase;

// This side's outgoing events, taken into the next message by the network
// thread; guarded by netEventMutex.
extern std::string netEvents;
extern std::mutex netEventMutex;
// Appends an event to netEvents under netEventMutex.
void sendNetEvent(const char* text);
