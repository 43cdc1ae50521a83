/*
 * Implements the renderer state that is refreshed on demand or checked on entry: the cached world
 * placement, the lightmap index and the hash of the property block. Nothing here recomputes the
 * hash by itself, so it is current only after UpdatePropertyBlockHash has run on the present
 * values.
 */
#include "Runtime/rendering/BaseRenderer.h"

#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/Hash.h"
#include "Runtime/shading/PropertyBlock.h"

namespace {

constexpr uint32_t kPropertyBlockHashSeed = 0x9747b28cu;

// Hashing works on the exact bits, so 0.0 and -0.0 count as different values.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

BaseRenderer::BaseRenderer(RendererType type) : m_RendererType(type)
{
    m_TransformInfo.worldMatrix.MakeIdentity();
}

BaseRenderer::~BaseRenderer() = default;

void BaseRenderer::GetWorldAABB(AABB& out)
{
    out = GetTransformInfo().worldAABB;
}

const TransformInfo& BaseRenderer::GetTransformInfo()
{
    // Both flags share one refresh, and they are cleared only after the subclass has recomputed
    // the info.
    if (m_TransformDirty || m_BoundsDirty) {
        RefreshTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_TransformInfo;
}

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1) {
        m_LightmapIndex = kNoLightmap;
        return;
    }
    // The cast turns negative numbers into huge ones, so one comparison refuses both -2 and 256.
    if (static_cast<unsigned>(index) > 255u) {
        ErrorString("Lightmap index must be less than 256");
        m_LightmapIndex = kNoLightmap;
        return;
    }
    m_LightmapIndex = static_cast<uint8_t>(index);
}

void BaseRenderer::UpdatePropertyBlockHash()
{
    if (m_CustomProperties == nullptr) {
        m_CustomPropertiesHash = 0;
        return;
    }
    // The values first, then what they belong to: the same values under
    // other names or in other shapes must not compare equal.
    Hash32Builder hash(kPropertyBlockHashSeed);
    for (float value : m_CustomProperties->GetValues())
        hash.Add(FloatBits(value));
    for (const PropertyEntry& entry : m_CustomProperties->GetEntries()) {
        hash.Add(static_cast<uint32_t>(entry.id));
        // Packs the shape into one word: 4 rows, 4 columns and dimension 2 give 0x20404.
        hash.Add(static_cast<uint32_t>(entry.rows) | static_cast<uint32_t>(entry.columns) << 8 |
                 static_cast<uint32_t>(entry.textureDimension) << 16);
        hash.Add(static_cast<uint32_t>(entry.arraySize));
        hash.Add(static_cast<uint32_t>(entry.offset));
    }
    m_CustomPropertiesHash = hash.Finish();
}
