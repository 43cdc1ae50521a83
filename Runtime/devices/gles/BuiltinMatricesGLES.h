#pragma once
// The per-draw built-in matrices both OpenGL ES devices give their programs,
// computed from the transforms the device keeps; each device uploads them its
// own way (plain uniforms, or uniform blocks where the version has them).
// Included only by the devices' commit code: the matrix switch is inline so
// the per-draw loop calls nothing for it.
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"

struct DeviceStateGLES;

// What the built-in matrices are computed from at one draw.
struct BuiltinMatrixSourcesGLES {
    const Matrix4x4f& projection;
    const Matrix4x4f& world;
    const Matrix4x4f& worldView;
    const DeviceStateGLES& state;
    // Rescaled normals: the inverse scale divides the upper 3x3 before the
    // inverses and the normal matrix.
    bool rescale;
    float inverseScale;
};

// The texture matrix of stage for its texture-coordinate generation: identity
// for stages past the active ones.
void ComputeTextureMatrixGLES(const DeviceStateGLES& state, int stage, const Matrix4x4f& world,
                              const Matrix4x4f& worldView, Matrix4x4f& out);

// The per-draw matrices in the built-in indices' order; texture matrices
// follow kBuiltinTexture0.
enum BuiltinMatrixIndexGLES {
    kBuiltinMVP = 0,
    kBuiltinMV = 1,
    kBuiltinWorld = 2,
    kBuiltinWorldInverse = 3,
    kBuiltinMVTranspose = 4,
    kBuiltinMVInverseTranspose = 5,
    kBuiltinTexture0 = 6,
    kBuiltinNormal3x3 = 14,
};

// Computes per-draw built-in matrix `index`. Returns 3 when it is the 3x3
// normal matrix, written column by column into normal; else 4, written into
// out. Always inlined: it runs for every matrix of every draw.
[[gnu::always_inline]] inline int ComputeBuiltinMatrixGLES(int index, const BuiltinMatrixSourcesGLES& sources,
                                                           Matrix4x4f& out, float normal[9])
{
    switch (index) {
    case kBuiltinMVP:
        MultiplyMatrices4x4(sources.projection, sources.worldView, out);
        return 4;
    case kBuiltinMV:
        out = sources.worldView;
        return 4;
    case kBuiltinMVTranspose:
        out = sources.worldView;
        out.Transpose();
        return 4;
    case kBuiltinMVInverseTranspose:
        out = sources.worldView;
        if (sources.rescale)
            ScaleUpper3x3(out, sources.inverseScale);
        InvertUpper3x3(out);
        out.Transpose();
        return 4;
    case kBuiltinWorld:
        out = sources.world;
        return 4;
    case kBuiltinWorldInverse:
        out = sources.world;
        if (sources.rescale)
            ScaleUpper3x3(out, sources.inverseScale);
        InvertUpper3x3(out);
        return 4;
    case kBuiltinNormal3x3:
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                normal[3 * column + row] =
                    sources.worldView.Get(row, column) * (sources.rescale ? sources.inverseScale : 1.0f);
        return 3;
    default:
        ComputeTextureMatrixGLES(sources.state, index - kBuiltinTexture0, sources.world, sources.worldView, out);
        return 4;
    }
}

