/*
 * Holds the single hook table that game code calls through.
 */
#include "world/net_hooks.h"

NetHooks netHooks;
