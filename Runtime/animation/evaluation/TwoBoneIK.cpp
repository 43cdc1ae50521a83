#include "Runtime/animation/evaluation/TwoBoneIK.h"

#include <cmath>

#include "Runtime/animation/evaluation/MuscleSpace.h"

namespace gaitwork {

namespace {

float Distance(const float4& a, const float4& b) { return length3(b - a); }

float InteriorAngle(float a, float b, float across)
{
    const float cosine = (a * a + b * b - across * across) / (2.0f * a * b);
    return std::acos(std::fmin(std::fmax(cosine, -1.0f), 1.0f));
}

// The axis the mid joint bends about: normal to both segments, or, for a
// straight limb, any axis perpendicular to the upper segment.
float4 BendAxis(const float4& ab, const float4& bc)
{
    const float4 n = cross(ab, bc);
    if (dot3(n, n) > 1e-12f * dot3(ab, ab) * dot3(bc, bc))
        return normalize(n);
    const float4 r = quatArc(ab, -ab);
    return normalize(float4(r.x(), r.y(), r.z(), 0.0f));
}

// Turns mid's global rotation so the limb's interior angle becomes the one
// that puts the end at the target's distance; nothing for a zero-length segment.
void BendMid(const float4& A, const float4& B, const float4& C, const float4& T, float4& midRotation)
{
    const float4 ab = B - A, bc = C - B;
    const float a = length3(ab), b = length3(bc);
    if (a == 0.0f || b == 0.0f)
        return;
    const float current = InteriorAngle(a, b, Distance(A, C));
    const float wanted = InteriorAngle(a, b, Distance(A, T));
    const float4 n = BendAxis(ab, bc);
    const float half = (current - wanted) * 0.5f;
    const float sine = std::sin(half);
    const float4 r(n.x() * sine, n.y() * sine, n.z() * sine, std::cos(half));
    midRotation = normalize(quatMul(r, midRotation));
}

} // namespace

void SkeletonLimbStretch(const Skeleton&, int32_t top, int32_t mid, int32_t end, const float4& target,
                         const float4& stretch, SkeletonPose& local, SkeletonPose& global)
{
    const float4 A = global.m_X[top].t, B = global.m_X[mid].t, C = global.m_X[end].t;
    const float limb = Distance(A, B) + Distance(B, C);
    if (!(limb > 0.0f))
        return;
    const float h = stretch.x();
    const float ratio = Distance(A, target) / limb;
    if (!(ratio > 1.0f - h))
        return;
    const float s = std::fmin(std::fmax((ratio - (1.0f - h)) / (2.0f * h), 0.0f), 1.0f);
    const float4 factor(1.0f + h * s * s);
    local.m_X[mid].t *= factor;
    local.m_X[end].t *= factor;
}

void SkeletonTwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& target,
                       SkeletonPose& local, SkeletonPose& global, const float4& weight)
{
    const float w = weight.x();
    const float4 incomingTop = local.m_X[top].q;
    const float4 incomingMid = local.m_X[mid].q;

    // The mid joint keeps its twist and 90 % of its bend and loses its first swing.
    const float4 m = SkeletonGetDoF(skeleton, local, mid);
    SkeletonSetDoF(skeleton, local, m * float4(1.0f, 0.0f, 0.9f, 0.0f), mid);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, mid);

    const float4 A = global.m_X[top].t;
    BendMid(A, global.m_X[mid].t, global.m_X[end].t, target, global.m_X[mid].q);
    SkeletonPoseGlobalToLocalChain(skeleton, global, local, mid, mid);
    local.m_X[mid].q = quatLerp(incomingMid, local.m_X[mid].q, w);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, mid);

    const float4 swing = quatArc(global.m_X[end].t - A, target - A);
    global.m_X[top].q = normalize(quatMul(swing, global.m_X[top].q));
    SkeletonPoseGlobalToLocalChain(skeleton, global, local, top, top);
    const float back = (1.0f - w) * (1.0f - w) * (1.0f - w) * (1.0f - w);
    local.m_X[top].q = quatLerp(local.m_X[top].q, incomingTop, back);
}

} // namespace gaitwork
