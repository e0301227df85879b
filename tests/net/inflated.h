// The text of one whole server message, inflated as the client reads it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/message_stream.h"

inline std::string inflatedText(const std::vector<uint8_t>& bytes) {
  ServerMessageStream stream;
  EXPECT_EQ(stream.feed(bytes.data(), bytes.size()), ServerMessageStream::SMS_WHOLE);
  return std::string(stream.text(), stream.length());
}
