// The menu screen pattern and the globals every screen shares.
#pragma once
#include <cstdint>

extern float screenDelta;
