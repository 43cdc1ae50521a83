// orvane-build: own-unit (the floating-point setting of KernelTarget.h holds to the end of this file)
#include "Runtime/core/math/MatrixKernels.h"

#include "Runtime/core/math/Matrix4x4f.h"

// Last: its floating-point settings apply to the kernels below only.
#include "Runtime/core/math/KernelTarget.h"

namespace {

// The loop is written once and used by both the FMA and the portable wrapper, so a change here
// reaches both.
ORVANE_KERNEL_INLINE void MultiplyArrayBody(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    // Each step touches index i alone, so out may be a or b itself. A shifted overlap would not
    // work: with out = a + 1, the first store replaces a[1] before it is read.
    for (int i = 0; i < count; ++i)
        KernelMath::Product(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

ORVANE_KERNEL_INLINE void MultiplyArrayTripleBody(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                                  Matrix4x4f* out, int count)
{
    // base may be an element of out. Without this copy, storing out[0] over it would change the
    // base used for every later i.
    float baseCopy[16];
    for (int k = 0; k < 16; ++k)
        baseCopy[k] = base.m_Data[k];
    for (int i = 0; i < count; ++i) {
        float combined[16];
        KernelMath::Product(baseCopy, a[i].m_Data, combined);
        KernelMath::Product(combined, b[i].m_Data, out[i].m_Data);
    }
}

// Call this only once CpuHasFusedMultiplyAdd() has returned true, since a processor without these
// instructions cannot run it.
ORVANE_KERNEL_FMA_TARGET void MultiplyFma(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    KernelMath::Product(a.m_Data, b.m_Data, out.m_Data);
}

void MultiplyPortable(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    KernelMath::Product(a.m_Data, b.m_Data, out.m_Data);
}

ORVANE_KERNEL_FMA_TARGET void MultiplyArrayFma(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    MultiplyArrayBody(a, b, out, count);
}

void MultiplyArrayPortable(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    MultiplyArrayBody(a, b, out, count);
}

ORVANE_KERNEL_FMA_TARGET void MultiplyArrayTripleFma(const Matrix4x4f& base, const Matrix4x4f* a,
                                                     const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    MultiplyArrayTripleBody(base, a, b, out, count);
}

void MultiplyArrayTriplePortable(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                 Matrix4x4f* out, int count)
{
    MultiplyArrayTripleBody(base, a, b, out, count);
}

} // namespace

void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // The transpose is gathered in a local first, so source and destination may be the same
    // matrix. Source entry 1 (row 1, column 0) goes to t[4] (row 0, column 1).
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[4 * r + c] = source.m_Data[4 * c + r];
    Matrix4x4f::CopyRaw(t, destination.m_Data);
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    if (CpuHasFusedMultiplyAdd())
        MultiplyFma(a, b, out);
    else
        MultiplyPortable(a, b, out);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    // Returning here means no array is touched for an empty batch.
    if (count < 1)
        return;
    // The processor check is made once per batch, not per matrix, and the whole batch then runs
    // through one kernel.
    if (CpuHasFusedMultiplyAdd())
        MultiplyArrayFma(a, b, out, count);
    else
        MultiplyArrayPortable(a, b, out, count);
}

void MultiplyMatrixArrayTriple4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                  Matrix4x4f* out, int count)
{
    if (count < 1)
        return;
    if (CpuHasFusedMultiplyAdd())
        MultiplyArrayTripleFma(base, a, b, out, count);
    else
        MultiplyArrayTriplePortable(base, a, b, out, count);
}
