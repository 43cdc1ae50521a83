#pragma once

// The light falloff curve of the engine's lights.
namespace LightAttenuation {

// The falloff at x, the squared distance as a fraction of the squared range:
// 1 / (1 + 25 x), faded linearly to 0 from x = 0.64 to 1, and 0 past 1.
float FalloffTexel(float x);

}  // namespace LightAttenuation
