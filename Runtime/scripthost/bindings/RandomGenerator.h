#pragma once

#include "Runtime/core/math/RandomGenerator.h"

// The process-wide generator behind the script random functions, seeded from
// the current time in seconds when first used. Main thread.
RandomGenerator& EngineRandomGenerator();
