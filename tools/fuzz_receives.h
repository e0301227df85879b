// How the network fuzz targets cut a byte stream into receives: a TCP receive
// may hold a piece of a message or the end of one and the start of the next,
// and at most the receive buffer. One byte of the input chooses the cuts: its
// low two bits the largest piece, the rest the seed of their lengths.
#pragma once
#include <cstddef>
#include <cstdint>

class ReceiveCuts {
 public:
  ReceiveCuts(uint8_t choice, size_t total, size_t receiveSize) : total(total), state(choice >> 2) {
    const size_t largest[] = {1, 16, 300, receiveSize};
    longest = largest[choice & 3] < receiveSize ? largest[choice & 3] : receiveSize;
  }

  // The length of the receive that starts at `from`; 0 once all is received.
  size_t next(size_t from) {
    if (from >= total) return 0;
    state = state * 1103515245u + 12345u;
    const size_t piece = 1 + (state >> 8) % longest;
    return piece < total - from ? piece : total - from;
  }

 private:
  size_t total;
  size_t longest = 1;
  uint32_t state;
};
