// Network state shared by the game and the network threads: the role and the
// phase, the pacing values, the outgoing events, the locks, and the start and
// stop of the server and client threads (at most one runs).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/frame_clock.h"

enum NetPhase { NP_LOBBY = 0, NP_STARTED = 1, NP_GAME_OVER_SEEN = 997, NP_GAME_OVER = 998, NP_PAUSED = 999 };

enum NetMode { NM_OFF = 0, NM_SERVER = 1, NM_CLIENT = 2, NM_LISTENING = 3, NM_CONNECTING = 4 };

// The TCP port, as the service text given to name resolution.
inline constexpr char netPort[] = "50768";

constexpr int32_t kMaxTickBudget = 3584;
constexpr int kNetStopWaitMs = 2000;

// A mutex that knows whether the calling thread holds it, so the stop can give
// it up for its wait only when the caller really holds it.
class WorldLock {
 public:
  void lock();
  void unlock();
  bool try_lock();
  bool heldByCaller() const;

 private:
  std::mutex mutex;
  std::atomic<std::thread::id> owner{};
};

// Role and link state; written only by the network code (NM_OFF also tells a
// thread loop to end).
extern std::atomic<int32_t> netMode;
// The phase shared with the peer: NP_* or a stage number.
extern std::atomic<int32_t> netPhase;
extern std::atomic<int32_t> tickRate;   // ticks per second of both threads
extern std::atomic<int32_t> bandwidth;  // the server's send rate, bytes per second
extern std::atomic<uint8_t> netTurbo;   // the Turbo choice as exchanged in the lobby
// Bytes the server may send in one tick; the server thread's own.
extern int32_t tickBudget;
// The address the client connects to (the last one typed).
extern std::string serverHost;
// Pacing clock of whichever network thread runs.
extern FrameClock netTimer;

// Held by the main thread around its update and draw passes, and by a network
// thread around every change it makes to game state. Lock order: worldLock,
// then netObjectMutex, then netEventMutex; none is held across a socket wait.
extern WorldLock worldLock;
// Guards the client's replica lists.
extern std::mutex netObjectMutex;
// Ends the program with a message naming `who` when the calling thread does
// not hold worldLock: game state written without it would race the main thread.
void requireWorldLock(const char* who);
// This side's outgoing events, taken into the next message; guarded by netEventMutex.
extern std::string netEvents;
extern std::mutex netEventMutex;

// Resets the state, the clock and the event stream; start-up.
void initNetState();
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
// Appends an event to netEvents under netEventMutex.
void sendNetEvent(const char* text);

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
