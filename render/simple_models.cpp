#include "render/simple_models.h"

int32_t models = 1;
