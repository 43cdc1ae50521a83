/*
 * Packs and unpacks a clip's rotation curves one by one, keeping their order, and warns once per
 * packing call when a curve starts before time zero.
 */
#include "Runtime/animation/clip/RotationCurveCompression.h"

#include "Runtime/core/logging/LogAssert.h"

namespace {

// Key times below this are reported: packing cannot keep them.
constexpr float kNegativeTimeLimit = -0.00001f;

bool StartsBeforeZero(const QuaternionCurve& curve)
{
    // Reading the first key alone relies on the keys being sorted by time; a first key at
    // -0.000005 passes, one at -0.5 is reported.
    return curve.curve.GetKeyCount() > 0 && curve.curve.GetKey(0).time < kNegativeTimeLimit;
}

void ReportNegativeTimeKeys(const char* clipName, InstanceID clip)
{
    const CoreString message = CoreString("Animation Clip ") + clipName +
                               " contains negative time keys. This may cause your animation to look wrong, as negative "
                               "time keys are not supported in compressed animation clips!";
    LogString(message.c_str(), clip);
}

} // namespace

void CompressRotationCurves(const std::vector<QuaternionCurve>& curves, std::vector<CompressedAnimationCurve>& packed,
                            const char* clipName, InstanceID clip)
{
    // Clearing first makes the resize build fresh entries, so nothing from an earlier packing
    // survives.
    packed.clear();
    packed.resize(curves.size());
    bool reported = false;
    for (size_t i = 0; i < curves.size(); ++i) {
        packed[i].FromQuaternionCurve(curves[i]);
        if (!reported && StartsBeforeZero(curves[i])) {
            ReportNegativeTimeKeys(clipName, clip);
            reported = true;
        }
    }
}

void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& packed, std::vector<QuaternionCurve>& curves)
{
    // Entries already in the list are not rebuilt here but unpacked into as they stand.
    curves.resize(packed.size());
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i].ToQuaternionCurve(curves[i]);
}
