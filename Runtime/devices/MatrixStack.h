#pragma once

#include "Runtime/core/math/Matrix4x4f.h"

// A stack of matrices behind the script calls that push and pop the device
// matrices: 16 slots, of which 15 can be pushed. Misuse logs and changes
// nothing.
class MatrixStack {
public:
    static constexpr int kSlotCount = 16;

    // Every slot starts as the identity, so that Top after a push (the slot
    // the next push fills) never reads an unset matrix.
    MatrixStack();

    // Depth 1 with the identity on top.
    void Reset();
    // Stores the matrix in the top slot and grows the depth; at depth 16
    // logs "Matrix stack full depth reached".
    void Push(const Matrix4x4f& matrix);
    // Shrinks the depth; at depth 1 logs "Matrix stack empty".
    void Pop();
    const Matrix4x4f& Top() const { return m_Slots[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Slots[kSlotCount];
    int m_Depth = 1;
};
