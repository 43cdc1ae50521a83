#pragma once

#include <vector>

#include "Runtime/animation/QuaternionCurve.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/geometry/mesh/CompressedAnimationCurve.h"

// How a compressed clip stores its rotation curves: packed on write, unpacked
// on read; the clip in memory always holds full keyframe curves.

// Packs curve i into entry i of packed, which is resized to the curve count.
// A curve whose first key lies below -0.00001 s makes the call log, once
// however many such curves there are, that the clip (named clipName, the
// log entry's context) has negative time keys: packing shifts them to 0.
void CompressRotationCurves(const std::vector<QuaternionCurve>& curves, std::vector<CompressedAnimationCurve>& packed,
                            const char* clipName, InstanceID clip);

// Resizes curves to the packed count (new entries: no path, no keys, clamped
// before and after) and unpacks entry i into curve i. An entry whose lists do
// not match its key count gives a curve without keys, after one error.
void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& packed, std::vector<QuaternionCurve>& curves);
