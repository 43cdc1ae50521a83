#pragma once

#include <cstdint>

#include "Runtime/devices/BuiltinShaderParamNames.h"

// Where a program takes the per-draw built-in matrices (in the order of the
// built-in matrix names) and the inverse-scale vector. A gpuIndex of -1 means
// the program does not use the value.
struct BuiltinShaderParamIndices {
    struct MatrixParamData {
        int32_t gpuIndex = -1;
        int16_t rows = 0;
        int16_t cols = 0;
        int32_t constantBufferID = -1;
    };
    struct VectorParamData {
        int32_t gpuIndex = -1;
        int16_t dimension = 0;
        int32_t constantBufferID = -1;
    };

    MatrixParamData matrices[kBuiltinPerDrawMatrixCount];
    VectorParamData inverseScale;

    // True when no entry is used.
    bool IsEmpty() const;
};
