#include "Runtime/animation/evaluation/xform.h"

namespace gaitwork {

float4 quatArc(const float4& d, const float4& e)
{
    const float4 axis = cross(d, e);
    const float cosine = dot3(d, e);
    const float scale = lengthfrom(dot3(d, d) * dot3(e, e));
    if (scale == 0.0f)
        return quatIdentity();
    const float4 arc(axis.x(), axis.y(), axis.z(), cosine + scale);
    const float squared = dot(arc, arc);
    // Opposite (or nearly) directions leave nothing to normalise: turn by π
    // about the axis of d's smallest component crossed with d.
    if (!(squared > 1e-12f * scale * scale)) {
        const float ax = std::fabs(d.x()), ay = std::fabs(d.y()), az = std::fabs(d.z());
        const float4 other = ax <= ay && ax <= az ? float4(1.0f, 0.0f, 0.0f, 0.0f)
                             : ay <= az           ? float4(0.0f, 1.0f, 0.0f, 0.0f)
                                                  : float4(0.0f, 0.0f, 1.0f, 0.0f);
        return normalize(cross(d, other));
    }
    return normalize(arc);
}

} // namespace gaitwork
