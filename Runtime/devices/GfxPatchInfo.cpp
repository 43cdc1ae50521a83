/*
 * Pins the patch record sizes and empties or tests the five lists together.
 */
#include "Runtime/devices/GfxPatchInfo.h"

// With 8-byte pointers: 4 for the id, 4 of padding, 8 and 8.
static_assert(sizeof(GfxPatchInfo::Patch) == 24);
static_assert(sizeof(GfxPatchInfo::TexturePatch) == 40);

void GfxPatchInfo::Clear()
{
    m_Floats.clear();
    m_Vectors.clear();
    m_Matrices.clear();
    m_Buffers.clear();
    m_Textures.clear();
}

bool GfxPatchInfo::IsEmpty() const
{
    return m_Floats.empty() && m_Vectors.empty() && m_Matrices.empty() && m_Buffers.empty() && m_Textures.empty();
}
