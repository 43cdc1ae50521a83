/*
 * Blends by summing weighted quaternions in AccumulateRotation and normalising the sum once in
 * FinishBlendedRotation, which AdditiveRotation also uses for its own partial rotation.
 */
#include "Runtime/animation/legacy/LegacyBlendMath.h"

#include <algorithm>

namespace {

constexpr float kMinRotationLength = 1e-5f;

float ClampAdditiveWeight(float weight) { return std::clamp(weight, 0.0f, 1.0f); }

}  // namespace

void AccumulateRotation(Quaternionf& accumulator, const Quaternionf& sample, float weight)
{
    const float side = Dot(accumulator, sample) < 0.0f ? -1.0f : 1.0f;
    accumulator = accumulator + sample * (side * weight);
}

Quaternionf FinishBlendedRotation(const Quaternionf& accumulator)
{
    const float length = Magnitude(accumulator);
    // A NaN length fails the test too and gives the identity.
    if (!(length >= kMinRotationLength))
        return Quaternionf();
    return accumulator / length;
}

Vector3f AdditiveOffset(const Vector3f& firstKey, const Vector3f& sample, float weight)
{
    return (sample - firstKey) * ClampAdditiveWeight(weight);
}

Quaternionf AdditiveRotation(const Quaternionf& firstKey, const Quaternionf& sample, float weight)
{
    // The conjugate undoes firstKey only when that key has unit length.
    Quaternionf change = Conjugate(firstKey) * sample;
    if (change.w < 0.0f)
        change = -change;
    const float w = ClampAdditiveWeight(weight);
    // A straight blend from the identity: a 90 degree turn about x has x = w = 0.707, so weight
    // 0.5 gives (0.354, 0, 0, 0.854), normalised to 45 degrees.
    const Quaternionf partial(w * change.x, w * change.y, w * change.z, 1.0f + w * (change.w - 1.0f));
    return FinishBlendedRotation(partial);
}
