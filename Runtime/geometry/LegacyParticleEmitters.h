#pragma once

// Moves and emits the particles of every legacy particle emitter for this
// frame. No legacy emitter exists yet. Main thread.
void UpdateLegacyParticleEmitters();
