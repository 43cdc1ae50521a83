/*
 * Satisfies the per-frame call with an empty body.
 */
#include "Platform/GameKit/GameCenterCallbacks.h"

void RunOneGameCenterCallback() {}
