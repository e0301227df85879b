// Network state shared by the game and the network threads.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

enum NetPhase { NP_LOBBY = 0, NP_STARTED = 1, NP_GAME_OVER_SEEN = 997, NP_GAME_OVER = 998, NP_PAUSED = 999 };

enum NetMode { NM_OFF = 0, NM_SERVER = 1, NM_CLIENT = 2, NM_LISTENING = 3, NM_CONNECTING = 4 };

extern int32_t netMode;
extern int32_t netPhase;
extern std::atomic<int32_t> tickRate;   // ticks per second
extern std::atomic<int32_t> bandwidth;  // the server's send rate, bytes per second
extern std::atomic<uint8_t> netTurbo;   // the Turbo choice as exchanged in the lobby
// Held by the main thread around its update and draw passes, and by a
// network thread around every change it makes to game state.
extern std::mutex worldLock;
// This side's outgoing events, taken into the next message; guarded by netEventMutex.
extern std::string netEvents;
extern std::mutex netEventMutex;

void initNetState();
// Starts the server thread, which listens for one client.
void startServerThread();
// Starts the client thread towards the host (a copy is kept).
void startClientThread(const char* host);
// A network thread has been started and has not ended yet.
bool networkThreadRunning();
// Sets the phase shared with the peer (only with a link).
void setNetPhase(int32_t phase);
// Ends the running network thread (waiting up to 2000 ms).
void stopNetworkThread();
// Releases the handle of a network thread that has ended.
void closeNetworkThreadHandle();
// With a link: back to the lobby phase.
void resetNetPhase();
// With a link: the phase that makes a client follow into a new run.
void markNetGameStart();
