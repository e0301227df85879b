// The two TCP socket objects, one per role, made at start-up and reused for
// every link. Each operation returns 0 for success and 1 for failure; a failed
// operation has already closed what it opened, so the caller only ends the link.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/system/sys_socket.h"

constexpr int32_t kReceiveSize = 4096;

struct ServerSocket {
  SysSocket listenSocket;  // open only between bind and the end of accept
  SysSocket clientSocket;  // the accepted connection
  char receiveBuffer[kReceiveSize] = {};
  int32_t lastResult = 0;      // of the last receive (bytes, 0 closed, negative failed)
  int32_t lastSendResult = 0;  // of the last send
  int32_t receiveSize = kReceiveSize;
  std::atomic<bool> connected{false};
};

struct ClientSocket {
  std::string host = "127.0.0.1";  // copied at each connect
  std::string service;             // the port text, set at each connect
  SysSocket socket;
  int32_t lastResult = 0;  // the client thread receives only while it is positive
  char receiveBuffer[kReceiveSize] = {};
  int32_t receiveSize = kReceiveSize;
};

extern ServerSocket serverSocket;
extern ClientSocket clientSocket;
// The interface the server binds: null is every interface (the game); the
// tests bind the loopback address only.
extern const char* serverBindAddress;
// The port both threads use: netPort in the game; the tests pick one of their
// own so that test runs side by side on one machine do not meet.
extern const char* linkPort;
// Raised by a stop: every socket wait of the network threads and their tick
// pause end at once. Cleared when a thread starts.
extern SysWake netWake;

void initSockets();

// Binds the port and listens, so that a port another program holds is known
// before anyone waits on it.
int32_t serverBind(const char* port);
// Waits for one client on the listening socket, which is closed after.
int32_t serverListenAccept();
int32_t serverSend(const void* bytes, int32_t length);
// With a client: ends our sending, closes the connection and clears connected.
int32_t serverClose(ServerSocket& server);
// One receive into the buffer, kept in lastResult and returned; the peer's
// close ends with serverClose, an error with closing the connection. A stop
// returns kSysReceiveStopped and leaves the connection open for the goodbye;
// so does kSysReceiveTimedOut when nothing came within timeoutMs.
int32_t serverReceive(int timeoutMs = kSysWaitForever);

int32_t clientConnect(const std::string& host, const char* port);
int32_t clientSend(const void* bytes, int32_t length);
int32_t clientClose(ClientSocket& client);
// As serverReceive, on the client's socket.
int32_t clientReceive(int timeoutMs = kSysWaitForever);

// Shuts down every socket of both roles from the stopping thread, so a thread
// that did not end in time leaves its waits.
void shutDownNetSockets();
