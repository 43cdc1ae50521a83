/*
 * Does nothing when called, because the function's body is empty.
 */
#include "Runtime/geometry/LegacyParticleEmitters.h"

void UpdateLegacyParticleEmitters() {}
