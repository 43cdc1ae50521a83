/*
 * Supplies a per-frame update that does nothing when called.
 */
#include "Runtime/bundles/WebStreams.h"

void UpdateWebStreams() {}
