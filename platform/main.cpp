/*
 * Hands the whole run to runGame and returns its result.
 */
#include "platform/app.h"

int main() { return runGame(); }
