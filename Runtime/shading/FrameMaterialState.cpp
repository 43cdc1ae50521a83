/*
 * Gives the end-of-frame release call an empty body.
 */
#include "Runtime/shading/FrameMaterialState.h"

void ReleaseFrameMaterialState() {}
