/*
 * Both halves of the particle update return at once.
 */
#include "Runtime/geometry/ParticleSystem.h"

void ParticleSystem::BeginUpdateAll() {}

void ParticleSystem::EndUpdateAll() {}
