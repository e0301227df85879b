// The number writers of all network text: integers in decimal, decimals
// floored to a number of places, each alone or behind its field letter.
#pragma once
#include <cstdint>
#include <string>

// floor(v x 10^places) in single precision, times 0.1 `places` times.
float floorToPlaces(float value, int places);
// Integers in decimal; decimals floored to `places` and written as a stream
// writes a float (six significant digits), clamped so no exponent appears.
void appendInteger(std::string& out, int32_t value);
void appendDecimal(std::string& out, float value, int places);
// A field: its letter, then its number.
void appendLetterInteger(std::string& out, char letter, int32_t value);
void appendLetterDecimal(std::string& out, char letter, float value, int places);
