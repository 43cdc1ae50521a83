/*
 * Stores a flare asset and turns its elements into textured quads in camera space. Writing,
 * reading and the type tree go through one field list, so the three agree on order. At draw time
 * the source point gives a direction and fog lowers the brightness; then each element gets its
 * image cell and 8-bit colour from two static helpers and adds four vertices to a chunk borrowed
 * from the device. The half-texel offsets are cached between draws, and a negative value asks for
 * them to be computed again.
 */
#include "Runtime/rendering/Flare.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/textures/Texture.h"

namespace {

constexpr int32_t kFlareMetaFlags = 0x800;
// Must name the same data as FlareVertex, because Render writes that struct straight into the
// chunk: 12 bytes of position, 4 of colour and 8 of u and v make 24.
constexpr uint32_t kFlareChannels = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV);

struct FlareVertex {
    Vector3f position;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24);

// Clamped to 0..1 (not-a-number as 0), then to 8 bits.
uint8_t ToByte(float value)
{
    const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

}  // namespace

template <class TransferT>
void FlareElement::Transfer(TransferT& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", kFlareMetaFlags);
    transfer.Transfer(m_Position, "m_Position", kFlareMetaFlags);
    transfer.Transfer(m_Size, "m_Size", kFlareMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kFlareMetaFlags);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

Flare::Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ClassID Flare::GetClassID() const { return ClassIDs::Flare; }

void Flare::Reset()
{
    NamedObject::Reset();
    // Drops all earlier elements, leaving exactly one with its default values.
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
    m_TextureLayout = 0;
}

void Flare::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    // No real half texel is negative, so -1 makes the next Render compute both offsets.
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

template <class TransferT>
void Flare::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", kFlareMetaFlags);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", kFlareMetaFlags);
    transfer.Transfer(m_Elements, "m_Elements", kFlareMetaFlags);
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.AlignTo4();
}

void Flare::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void Flare::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void Flare::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    // The texture is the one field here that refers to another object, so the rest is not passed.
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
}

void Flare::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

Texture* Flare::GetTexture() const { return m_FlareTexture.Resolve(); }

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = PPtr<Texture>(texture);
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

// Layout 0 has a full-width image in the top half and four below it in two columns: index 4 gives
// k = 3, so u 0.5 to 1 and v 0.75 to 1. Layout 1 puts two medium images at the lower left and
// small ones at the lower right: index 10 gives k = 7, so u 0.75 to 1 and v 0.875 to 1.
FlareCell Flare::GetCell(int layout, uint32_t index, float hx, float hy)
{
    FlareCell cell{0.0f, 1.0f, 0.0f, 0.5f};
    bool insetLeftTop = true;
    if (layout == 0) {
        if (index >= 1) {
            const uint32_t k = index - 1;
            cell.uL = 0.5f * static_cast<float>(k & 1u);
            cell.uR = cell.uL + 0.5f;
            cell.vT = 0.5f + 0.25f * static_cast<float>(k >> 1);
            cell.vB = cell.vT + 0.25f;
        }
    } else if (layout == 1) {
        if (index <= 2) {
            // The large and the two medium images touch the texture's left
            // and top edges: no inset there.
            insetLeftTop = false;
            if (index >= 1) {
                const float top = 0.25f + 0.25f * static_cast<float>(index);
                cell = {0.0f, 0.5f, top, top + 0.25f};
            }
        } else {
            const uint32_t k = index - 3;
            cell.uL = 0.5f + 0.25f * static_cast<float>(k & 1u);
            cell.uR = cell.uL + 0.25f;
            cell.vT = 0.5f + 0.125f * static_cast<float>(k >> 1);
            cell.vB = cell.vT + 0.125f;
        }
    } else {
        // Other layouts are square grids with layout - 1 cells a side, filled row by row. Layout 5
        // has side 4, so index 6 is column 2, row 1: u 0.5 to 0.75, v 0.25 to 0.5.
        const uint32_t side = static_cast<uint32_t>(layout - 1);
        const float size = 1.0f / static_cast<float>(side);
        cell.uL = static_cast<float>(index % side) * size;
        cell.uR = cell.uL + size;
        cell.vT = static_cast<float>(index / side) * size;
        cell.vB = cell.vT + size;
    }
    if (insetLeftTop) {
        cell.uL += hx;
        cell.vT += hy;
    }
    // Half a texel inwards keeps bilinear filtering from mixing in the neighbouring image.
    cell.uR -= hx;
    cell.vB -= hy;
    return cell;
}

// Brightness is left out only when the light colour is used without m_Fade. White with alpha 0,
// source (1, 0.5, 0.25, 1) and brightness 0.5 give bytes 128, 64, 32, 0 with fade and 255, 128,
// 64, 0 without.
uint32_t Flare::ElementColor(const FlareElement& element, const ColorRGBA& sourceColor, float brightness)
{
    ColorRGBA c = element.m_Color;
    if (element.m_UseLightColor) {
        c = ColorRGBA(c.r * sourceColor.r, c.g * sourceColor.g, c.b * sourceColor.b, c.a * sourceColor.a);
        if (element.m_Fade)
            c = ColorRGBA(c.r * brightness, c.g * brightness, c.b * brightness, c.a * brightness);
    } else {
        c = ColorRGBA(c.r * brightness, c.g * brightness, c.b * brightness, c.a * brightness);
    }
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)).rgba;
}

void Flare::Render(const Vector3f& point, const ColorRGBA& sourceColor, const ChannelAssigns& channels,
                   float brightness)
{
    Texture* texture = GetTexture();
    if (m_HalfTexelX < 0.0f) {
        m_HalfTexelX = texture != nullptr ? 0.5f * texture->GetTexelSizeX() : 0.0f;
        m_HalfTexelY = texture != nullptr ? 0.5f * texture->GetTexelSizeY() : 0.0f;
    }
    const float x = point.x, y = point.y, z = point.z;
    const float lengthSquared = x * x + y * y;
    // A source almost on the view axis has no usable direction; +x stands in and avoids dividing
    // by a length near zero.
    float dx = 1.0f, dy = 0.0f;
    if (lengthSquared > 1e-5f) {
        const float length = std::sqrt(lengthSquared);
        dx = x / length;
        dy = y / length;
    }
    // Applied before the loop, so fog shrinks elements with m_Zoom as well as dimming colours.
    if (m_UseFog)
        if (const RenderSettings* settings = CurrentRenderSettings())
            brightness *= 1.0f - settings->FogFactorExp2(z);

    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || m_Elements.empty())
        return;
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* memory = nullptr;
    void* indices = nullptr;
    // Quads need no indices, hence the 0 here and in ReleaseChunk; three elements take 12
    // vertices.
    const uint32_t vertexCount = static_cast<uint32_t>(m_Elements.size() * 4);
    if (!buffer.GetChunk(kFlareChannels, vertexCount, 0, kDrawQuads, &memory, &indices))
        return;
    auto* out = static_cast<FlareVertex*>(memory);
    for (const FlareElement& element : m_Elements) {
        // The cell's v runs down from the top of the image, so the vertices below store 1 - v.
        const FlareCell cell = GetCell(m_TextureLayout, element.m_ImageIndex, m_HalfTexelX, m_HalfTexelY);
        // Growing with depth cancels the perspective division, so the size on screen does not
        // depend on distance. Size 50 at depth 10 gives s = 5.
        float s = element.m_Size * z * 0.01f;
        if (element.m_Zoom)
            s *= brightness;
        // The corners (-a, -c), (c, -a), (a, c), (-c, a) are quarter turns of one another. With a
        // = c = s they form an upright square of side 2s. When rotated, 1.4 approximates the
        // square root of 2, which keeps the size while one diagonal follows the line to the
        // source.
        const float a = element.m_Rotate ? dx * 1.4f * s : s;
        const float c = element.m_Rotate ? dy * 1.4f * s : s;
        const float cx = (1.0f - element.m_Position) * x, cy = (1.0f - element.m_Position) * y;
        const uint32_t color = ElementColor(element, sourceColor, brightness);
        *out++ = {Vector3f(cx - a, cy - c, z), color, cell.uR, 1.0f - cell.vT};
        *out++ = {Vector3f(cx + c, cy - a, z), color, cell.uL, 1.0f - cell.vT};
        *out++ = {Vector3f(cx + a, cy + c, z), color, cell.uL, 1.0f - cell.vB};
        *out++ = {Vector3f(cx - c, cy + a, z), color, cell.uR, 1.0f - cell.vB};
    }
    buffer.ReleaseChunk(vertexCount, 0);
    buffer.DrawChunk(channels);
}

void DeclareFlareClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Flare, ClassIDs::NamedObject, "Flare", sizeof(Flare), &ProduceObject<Flare>,
                           false);
}
