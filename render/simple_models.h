// The low-detail models.
#pragma once
#include <cstdint>

extern int32_t models;
