// Network state shared by the game and the network threads: the pacing
// values, the replicas' lock, and the start and stop of the server and client
// threads (at most one runs). The role, the phase, the outgoing events and the
// world lock are the ground floor's (core/net_link, core/world_lock).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/net_link.h"
#include "core/world_lock.h"
#include "platform/frame_clock.h"

// The TCP port, as the service text given to name resolution.
inline constexpr char netPort[] = "50768";

constexpr int32_t kMaxTickBudget = 3584;
constexpr int kNetStopWaitMs = 2000;

extern std::atomic<int32_t> tickRate;   // ticks per second of both threads
extern std::atomic<int32_t> bandwidth;  // the server's send rate, bytes per second
extern std::atomic<uint8_t> netTurbo;   // the Turbo choice as exchanged in the lobby
// Bytes the server may send in one tick; the server thread's own.
extern int32_t tickBudget;
// The address the client connects to (the last one typed).
extern std::string serverHost;
// Pacing clock of whichever network thread runs.
extern FrameClock netTimer;

// Guards the client's replica lists; taken after worldLock, before netEventMutex.
extern std::mutex netObjectMutex;

// Resets the state, the clock and the event stream, and connects the hooks;
// start-up.
void initNetState();
// Hands play (netHooks) the mirrors and the event writers.
void connectNetHooks();
// Starts the server thread, which listens for one client (stopping any
// network thread first). The port is bound and listened on before the thread
// starts: false (and listenFailure set, a line on standard error) when it
// cannot be, with no thread started.
bool startServerThread();
// Starts the client thread towards the host (a copy is kept).
void startClientThread(const char* host);
// Ends the network thread: NM_OFF, a wake for its waits, up to 2000 ms for it
// to say goodbye and end, then its sockets are shut down and it is joined. A
// caller holding worldLock gives it up for the wait.
void stopNetworkThread();
// Joins a network thread that ended by itself (stopping it first if it has not).
void closeNetworkThreadHandle();
// A network thread has been started and has not ended yet.
bool networkThreadRunning();

// Sets the phase shared with the peer (only with a link); a client sends it.
void setNetPhase(int32_t phase);
// With a link: back to the lobby phase, Turbo cleared.
void resetNetPhase();
// With a link: the phase that makes a client follow into a new run.
void markNetGameStart();

// Why this game could not listen for a client, for the multiplayer type
// screen; cleared by the next start of a network thread.
enum ListenFailure { LF_NONE = 0, LF_IN_USE = 1, LF_OTHER = 2 };
extern std::atomic<int32_t> listenFailure;

// The buttons the client sends (bits: Fire1, Fire2, Fire3, Pause), published
// by the main thread once per update and read by the client thread.
enum NetButton { NB_FIRE1 = 1, NB_FIRE2 = 2, NB_FIRE3 = 4, NB_PAUSE = 8 };
extern std::atomic<uint8_t> netButtons;
// Player 1's control record button or bound key, as NetButton bits.
void publishNetButtons();

// The thread bodies (tests run them through the start operations).
void serverThreadProc();
void clientThreadProc(std::string host);
// bandwidth / tickRate, at most kMaxTickBudget and at least 1.
int32_t computeTickBudget();
