#pragma once

// Smooth gradient noise of two variables, about −1 to 1: the improved
// gradient noise evaluated in the plane z = 0, mirrored about both axes
// (the sign of x and y is ignored) and repeating every 256 units. 0 at every
// integer lattice point. No state; callable from any thread. A non-finite
// input gives 0.
float PerlinNoise2D(float x, float y);
