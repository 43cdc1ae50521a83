#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// Texture-sheet animation: which tile of a sheet each particle shows over
// its life. A sheet is tilesX × tilesY tiles read left to right, top to
// bottom; each particle gets one sheet index in [0, 1), which the renderer
// maps to tile floor(index × tilesX × tilesY). The whole sheet or a single
// row (fixed, or picked at random once per particle) is animated by
// frameOverTime over the particle's normalized age, repeated `cycles` times.
// Acts at render time only: the particle arrays are never changed.
class UVModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kCurveRandomOffset = 0x13740583u;
    static constexpr uint32_t kRowRandomOffset = 0xAF502044u;
    enum SheetAnimationType { kWholeSheet = 0, kSingleRow = 1 };

    UVModule() : ParticleSystemModule(false) {}

    // Writes the sheet index of the particles [first, end) into sheetOut.
    void Evaluate(const ParticleArrays& p, float* sheetOut, size_t first, size_t end);
    void GetNumTiles(int& outTilesX, int& outTilesY) const
    {
        outTilesX = tilesX;
        outTilesY = tilesY;
    }

    // animationType to 0 … 1, tiles at least 1, cycles a whole number of at
    // least 1, rowIndex inside the rows, frameOverTime's scalar to 0 … 1.
    void CheckConsistency()
    {
        animationType = std::clamp(animationType, 0, 1);
        tilesX = std::max(tilesX, 1);
        tilesY = std::max(tilesY, 1);
        const float whole = std::isnan(cycles) ? 1.0f : std::trunc(std::clamp(cycles, -1.0e9f, 1.0e9f));
        cycles = whole < 2.0f ? 1.0f : whole;
        rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
        frameOverTime.scalar = std::clamp(frameOverTime.scalar, 0.0f, 1.0f);
        frameOverTime.BuildFastForms();
    }

    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.AlignTo4();
    }

    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = 0;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};
