#include "Runtime/geometry/particles/UVModule.h"

#include "Runtime/geometry/particles/ParticleModuleUtility.h"
#include "Runtime/geometry/particles/ParticleRandom.h"

namespace {

// The fractional part of v × cycles: always in [0, 1), negative values too.
inline float Frac(float v)
{
    const float f = v - std::floor(v);
    return f < 1.0f ? f : 0.0f;
}

} // namespace

void UVModule::Evaluate(const ParticleArrays& p, float* sheetOut, size_t first, size_t end)
{
    if (first >= end)
        return;
    // Height of one row as a share of the sheet, the tile count taken in
    // 64-bit integers so that stored counts cannot overflow it.
    const int64_t tileCount = int64_t(tilesX) * int64_t(tilesY);
    const float rowHeight = (1.0f / float(tileCount)) * float(tilesX);
    const bool singleRow = animationType == kSingleRow;
    const bool randomRows = singleRow && randomRow;
    const float fixedStart = singleRow && !randomRow
                                 ? rowHeight * std::floor(float(tilesY) * (rowHeight * float(rowIndex)))
                                 : 0.0f;
    const float scale = singleRow ? rowHeight : 1.0f;

    auto place = [&](size_t i, float v) {
        const float u = Frac(v * cycles);
        float start = fixedStart;
        if (randomRows) {
            const float row = std::floor(float(tilesY) * ParticleRandom01(p.randomSeed[i], kRowRandomOffset));
            start = rowHeight * std::min(row, float(tilesY - 1));
        }
        sheetOut[i] = start + u * scale;
    };

    if (frameOverTime.minMaxState == kMinMaxRandomConstants) {
        // Two constants blended per particle: the first key values of both
        // curves times the scalar.
        for (size_t i = first; i < end; ++i)
            place(i, frameOverTime.Evaluate(0.0f, ParticleRandom01(p.randomSeed[i], kCurveRandomOffset)));
        return;
    }
    ParameterCurve curve(frameOverTime, kCurveRandomOffset);
    if (curve.IsConstant()) {
        const float v = frameOverTime.scalar;
        for (size_t i = first; i < end; ++i)
            place(i, v);
        return;
    }
    for (size_t i = first; i < end; ++i)
        place(i, curve.Evaluate(NormalizedAge(p.startLifetime[i], p.lifetime[i]), p.randomSeed[i]));
}
