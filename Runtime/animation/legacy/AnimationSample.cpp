#include "Runtime/animation/legacy/Animation.h"

// Blending the sampled states into the bound properties belongs to the
// layered blender; until it is in, a sample writes nothing.
void Animation::SampleInternal() {}
