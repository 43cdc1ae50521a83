/*
 * Looks for any gpuIndex of zero or more; zero counts as used.
 */
#include "Runtime/devices/BuiltinShaderParamIndices.h"

bool BuiltinShaderParamIndices::IsEmpty() const
{
    for (const MatrixParamData& matrix : matrices)
        if (matrix.gpuIndex >= 0)
            return false;
    return inverseScale.gpuIndex < 0;
}
