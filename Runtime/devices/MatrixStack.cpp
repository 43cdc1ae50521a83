/*
 * Keeps the current matrix in slot m_Depth - 1. Push writes that slot and then steps up, so Top
 * reads the slot above the pushed matrix until Pop steps back.
 */
#include "Runtime/devices/MatrixStack.h"

#include "Runtime/core/logging/LogAssert.h"

MatrixStack::MatrixStack()
{
    for (Matrix4x4f& slot : m_Slots)
        slot.MakeIdentity();
}

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Slots[0].MakeIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    // At depth 16 another push would leave Top reading slot 16, past the array.
    if (m_Depth > kSlotCount - 1) {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Slots[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1) {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}
