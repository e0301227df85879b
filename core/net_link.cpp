#include "core/net_link.h"

#include <cstring>

std::atomic<int32_t> netMode{NM_OFF};
std::atomic<int32_t> netPhase{NP_LOBBY};
std::string netEvents;
std::mutex netEventMutex;

namespace {

// netEvents holds no more than this while the link cannot take it.
constexpr size_t kMaxNetEvents = 32768;

}  // namespace

void sendNetEvent(const char* text) {
  std::lock_guard<std::mutex> hold(netEventMutex);
  // A link that cannot send (a peer that does not read) must not let the
  // events pile up without end: past the cap they are dropped.
  if (netEvents.size() + std::strlen(text) > kMaxNetEvents) return;
  netEvents += text;
}
