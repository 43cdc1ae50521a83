#pragma once

// Stand-in for the toolkit's maths until its own files land: the two
// operations the draw call and the root use. Replace with the full class.

#include <cstdint>

namespace Pelk {

class PelkMathUtil {
public:
    // Degrees wrapped to [-180, 180].
    static float WrapDegrees(float angle);
    // A virtual height at 96 dots per inch, made even.
    static int32_t ScaleForDPI(int32_t height);
};

}  // namespace Pelk
