/*
 * Carries the bytes of both network roles over TCP through two global socket objects. The server
 * side binds, accepts one client and then receives and sends; the client side connects, then sends
 * and receives. Outcomes are kept in the result fields, and runClientLink decides from lastResult
 * whether its link goes on. The blocking calls are given netWake, so a stop can end them.
 */
#include "net/sockets.h"

#include "net/message_stream.h"
#include "net/state.h"

ServerSocket serverSocket;
ClientSocket clientSocket;
const char* serverBindAddress = nullptr;
const char* linkPort = netPort;
SysWake netWake;

void initSockets() {
  serverSocket.listenSocket.close();
  serverSocket.clientSocket.close();
  serverSocket.connected = false;
  serverSocket.lastResult = 0;
  serverSocket.lastSendResult = 0;
  clientSocket.socket.close();
  clientSocket.host = "127.0.0.1";
  clientSocket.lastResult = 0;
}

int32_t serverBind(const char* port) {
  SysSocket& listener = serverSocket.listenSocket;
  // Listening is tried only when the bind succeeds.
  return sysSocketBind(listener, serverBindAddress, port) && sysSocketListen(listener) ? 0 : 1;
}

int32_t serverListenAccept() {
  ServerSocket& s = serverSocket;
  // The listener is closed whether or not a client came, so each later link has to bind again.
  const bool accepted = sysSocketAccept(s.listenSocket, s.clientSocket, netWake) == SNR_OK;
  s.listenSocket.close();  // one client only
  if (!accepted) return 1;
  s.connected = true;
  return 0;
}

int32_t serverSend(const void* bytes, int32_t length) {
  ServerSocket& s = serverSocket;
  // A negative length must stop here: cast to size_t it would become a huge count.
  if (!s.connected || length < 0) return 1;
  const SysNetResult result = sysSocketSend(s.clientSocket, bytes, static_cast<size_t>(length), netWake, peerSilenceMs);
  s.lastSendResult = result == SNR_OK ? length : -1;
  if (result == SNR_OK) return 0;
  s.clientSocket.close();
  s.connected = false;
  return 1;
}

int32_t serverClose(ServerSocket& server) {
  if (!server.connected) return 1;
  // Ending the sending side first lets the peer read what was already sent and then see the end of
  // the stream.
  const bool shut = server.clientSocket.shutdownSend();
  server.clientSocket.close();
  server.connected = false;
  return shut ? 0 : 1;
}

int32_t serverReceive(int timeoutMs) {
  ServerSocket& s = serverSocket;
  const int got =
      sysSocketReceive(s.clientSocket, s.receiveBuffer, static_cast<size_t>(s.receiveSize), netWake, timeoutMs);
  s.lastResult = got;
  if (got == 0) {
    serverClose(s);
  } else if (got < 0 && got != kSysReceiveStopped && got != kSysReceiveTimedOut) {
    s.clientSocket.close();
    s.connected = false;
  }
  return got;
}

int32_t clientConnect(const std::string& host, const char* port) {
  ClientSocket& c = clientSocket;
  // The strings are kept in the socket object, so the pointers passed to the connect stay valid
  // throughout the call.
  c.host = host;
  c.service = port;
  const bool connected = sysSocketConnect(c.socket, c.host.c_str(), c.service.c_str(), netWake) == SNR_OK;
  c.lastResult = connected ? 0 : -1;
  return connected ? 0 : 1;
}

int32_t clientSend(const void* bytes, int32_t length) {
  ClientSocket& c = clientSocket;
  const bool sent = length >= 0 && sysSocketSend(c.socket, bytes, static_cast<size_t>(length), netWake, peerSilenceMs) == SNR_OK;
  // runClientLink goes on only while this is positive, so even a sent message of 0 bytes would end
  // the link.
  c.lastResult = sent ? length : -1;
  if (sent) return 0;
  c.socket.close();
  return 1;
}

int32_t clientClose(ClientSocket& client) {
  // clientThreadProc also comes here after a failed connect or send, when the socket may already
  // be closed.
  const bool shut = client.socket.shutdownSend();
  client.socket.close();
  return shut ? 0 : 1;
}

int32_t clientReceive(int timeoutMs) {
  ClientSocket& c = clientSocket;
  const int got = sysSocketReceive(c.socket, c.receiveBuffer, static_cast<size_t>(c.receiveSize), netWake, timeoutMs);
  c.lastResult = got;
  if (got == 0) {
    clientClose(c);
  } else if (got < 0 && got != kSysReceiveStopped && got != kSysReceiveTimedOut) {
    c.socket.close();
  }
  return got;
}

void shutDownNetSockets() {
  // Shut down, not closed: the network thread may still be waiting on these sockets, and it closes
  // them itself once its calls return.
  serverSocket.listenSocket.shutdownBoth();
  serverSocket.clientSocket.shutdownBoth();
  clientSocket.socket.shutdownBoth();
}
