/*
 * Chooses a texture stage's matrix from the texture-coordinate generation mode kept in the device
 * state. Eye-linear and cube modes depend on the current transforms, while the remaining known
 * modes use only the stage's own matrix.
 */
#include "Runtime/devices/gles/BuiltinMatricesGLES.h"

#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"

void ComputeTextureMatrixGLES(const DeviceStateGLES& state, int stage, const Matrix4x4f& world,
                              const Matrix4x4f& worldView, Matrix4x4f& out)
{
    // Tested before textureUnits is indexed, so a stage past the count reads no unit.
    if (stage >= state.textureStageCount) {
        out.MakeIdentity();
        return;
    }
    const TextureUnitStateGLES& unit = state.textureUnits[stage];
    switch (unit.texGen) {
    case kTexGenEyeLinear:
        MultiplyMatrices4x4(unit.textureMatrix, worldView, out);
        return;
    case kTexGenCubeReflect:
    case kTexGenCubeNormal: {
        out = worldView;
        const Vector3f axis = world.GetColumn3(0);
        // The length of the world X axis stands for the object's scale: a length of 2 gives the
        // factor 0.5. A zero axis keeps the factor 1 and avoids a division by zero.
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        ScaleUpper3x3(out, length > 0.0f ? 1.0f / length : 1.0f);
        // Cube lookups take directions, so the translation is cleared.
        out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
        return;
    }
    case kTexGenDisabled:
    case kTexGenSphereMap:
    case kTexGenObject:
        if (unit.identityMatrix)
            out.MakeIdentity();
        else
            out = unit.textureMatrix;
        return;
    default:
        ErrorString(PrintfToString("Unknown TexGen mode %d", unit.texGen).c_str());
        out.MakeIdentity();
        return;
    }
}
