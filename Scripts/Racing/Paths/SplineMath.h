#pragma once

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Quaternion.h"

namespace Racing {

// Quaternion and easing maths of the spline interpolator. Quaternions are
// (x, y, z, w); products are Hamilton products; dot is the 4D dot product.
class SplineMath : public System::Object {
public:
    using Quaternion = OrvaneEngine::Quaternion;

    static float QuatLength(Quaternion q);
    static Quaternion QuatConjugate(Quaternion q);
    static Quaternion QuatLog(Quaternion q);
    static Quaternion QuatExp(Quaternion q);
    // Spherical interpolation that never negates q to take the shorter arc;
    // nearly opposite quaternions turn through a perpendicular one.
    static Quaternion SlerpNoFlip(Quaternion p, Quaternion q, float t);
    static Quaternion Squad(float t, Quaternion q0, Quaternion q1, Quaternion a, Quaternion b);
    // The inner control quaternion at q1 between its neighbours q0 and q2.
    static Quaternion SquadControl(Quaternion q0, Quaternion q1, Quaternion q2);
    // Sine ease-in over [0, k1], linear over [k1, k2], sine ease-out over
    // [k2, 1], scaled so that 1 maps to 1. With k2 = 1 there is no ease-out.
    static float Ease(float t, float k1, float k2);
};

}  // namespace Racing
