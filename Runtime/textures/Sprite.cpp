/*
 * Holds a sprite's rectangle, border and mesh, and derives texture coordinates, bounds, padding
 * and outlines from them. Loading marks the coordinates dirty, and OnAwake calls GenerateUVs,
 * which recomputes them when the mesh settings ask for it. Outline generation copies the sprite's
 * pixels out of the texture, hands them to SpriteOutlineGenerator and converts the paths from
 * pixels to units around the pivot. The bounds and outline code divide by m_PixelsToUnits and
 * share m_Offset, so a change to the pivot convention must reach both.
 */
#include "Runtime/textures/Sprite.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/SpriteOutlineGenerator.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, while 96 & 95 is
// 64. Zero and negative sizes are rejected first.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// A whole pixel coordinate; values outside what a texture can hold (or not a
// number, as damaged files may give) are kept within a range that converts
// safely.
int PixelCoordinate(float value)
{
    // 2^30 is exact as a float and fits an int, so the cast below cannot overflow.
    constexpr float kLimit = 1 << 30;
    // Only NaN differs from itself. It must be caught here because std::clamp would hand it
    // through to the cast.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

bool SpriteRenderData::HasValidIndices() const
{
    // Three indices make a triangle, so 7 indices fail. An empty list passes both checks.
    if (indices.size() % 3 != 0)
        return false;
    const size_t vertexCount = vertices.size();
    return std::all_of(indices.begin(), indices.end(), [vertexCount](uint16_t index) { return index < vertexCount; });
}

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Sprite::~Sprite()
{
    // Waits for the pending fence before the members, including the render data, are destroyed.
    if (m_FencePending) {
        if (GfxDevice* device = CurrentGfxDevice())
            device->WaitOnCPUFence(m_FenceID);
        m_FencePending = false;
    }
    // Users are told while the list still holds them; clearing first would leave nobody to notify.
    m_Users.Notify(ObjectUserList::kDeleted);
    m_Users.Clear();
}

ClassID Sprite::GetClassID() const
{
    return ClassIDs::Sprite;
}

void Sprite::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    GenerateUVs();
}

// Reading, writing and the type tree share this order of fields and names, so a change here
// changes the stored layout for all three.
template <class TransferT>
void Sprite::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset", kMetaVectorValue);
    transfer.Transfer(m_Border, "m_Border", kMetaVectorValue);
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    transfer.AlignTo4();
}

void Sprite::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void Sprite::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
    // Set after the fields are read, so that GenerateUVs in OnAwake does not return early for
    // freshly loaded vertices.
    m_RD.uvDirty = true;
}

void Sprite::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    // The texture is the only reference this class adds to those of its base.
    transfer.Transfer(m_RD.texture, "texture");
}

void Sprite::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

Texture2D* Sprite::GetTexture() const
{
    return m_RD.texture.Resolve();
}

// Recomputes vertex coordinates when they are dirty. Without kGenerateUVs the stored ones are kept
// and only the flag is cleared.
void Sprite::GenerateUVs()
{
    if (!m_RD.uvDirty)
        return;
    if ((m_RD.settingsRaw & SpriteRenderData::kGenerateUVs) != 0) {
        const Texture2D* texture = GetTexture();
        // The flag stays set, so a later call tries again once the texture can be resolved.
        if (texture == nullptr)
            return;
        int width = texture->GetDataWidth();
        int height = texture->GetDataHeight();
        const bool npot = !IsPowerOfTwo(width) || !IsPowerOfTwo(height);
        // When the texture cannot use its non-power-of-two size, the coordinates are divided by
        // its GL size instead of its data size.
        if (texture->GetDimension() == 2 && npot && !texture->CanUseNPOTSize()) {
            width = texture->GetGLWidth();
            height = texture->GetGLHeight();
        }
        // x and z scale the position to pixels, y and w shift it. With position 0.5, scale 100,
        // shift 64 and width 256, u is (50 + 64) / 256, about 0.445.
        const Vector4f& t = m_RD.uvTransform;
        const float invW = width != 0 ? 1.0f / static_cast<float>(width) : 0.0f;
        const float invH = height != 0 ? 1.0f / static_cast<float>(height) : 0.0f;
        for (SpriteVertex& vertex : m_RD.vertices) {
            vertex.uv[0] = (vertex.pos.x * t.x + t.y) * invW;
            vertex.uv[1] = (vertex.pos.y * t.z + t.w) * invH;
        }
    }
    m_RD.uvDirty = false;
}

// The box in units, moved by (a, b). A width of 100 at 100 pixels per unit with no offset spans
// -0.5 to 0.5. The min and max keep the extents positive if the scale is negative.
AABB Sprite::GetBounds(float a, float b) const
{
    const float p = m_PixelsToUnits;
    const float x0 = (-0.5f * m_Rect.width - m_Offset.x) / p + a;
    const float x1 = (0.5f * m_Rect.width - m_Offset.x) / p + a;
    const float y0 = (-0.5f * m_Rect.height - m_Offset.y) / p + b;
    const float y1 = (0.5f * m_Rect.height - m_Offset.y) / p + b;
    const float minX = std::min(x0, x1);
    const float maxX = std::max(x0, x1);
    const float minY = std::min(y0, y1);
    const float maxY = std::max(y0, y1);
    return AABB(Vector3f((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f),
                Vector3f((maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0.1f));
}

// The empty margin around the trimmed texture rect, in the order left, bottom, right, top. A
// sprite 64 wide with a trimmed width of 40 at offset 10 has 10 on the left and 14 on the right.
Vector4f Sprite::GetPadding() const
{
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    return Vector4f(to.x, to.y, m_Rect.width - (to.x + tr.width), m_Rect.height - (to.y + tr.height));
}

Vector4f Sprite::GetOuterUVs() const
{
    const Texture2D* texture = GetTexture();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float invW = 1.0f / static_cast<float>(texture->GetGLWidth());
    const float invH = 1.0f / static_cast<float>(texture->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(invW * tr.x, invH * tr.y, invW * (tr.x + tr.width), invH * (tr.y + tr.height));
}

// Moves each edge of the texture rect inward by the border less the padding already trimmed there.
// With tr.x 100, trimmed width 40, offset 10, sprite width 64 and side borders 16 and 20, the
// inner edges are 106 and 134 before scaling.
Vector4f Sprite::GetInnerUVs() const
{
    const Texture2D* texture = GetTexture();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float invW = 1.0f / static_cast<float>(texture->GetGLWidth());
    const float invH = 1.0f / static_cast<float>(texture->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    const Vector4f& border = m_Border;
    return Vector4f(invW * (tr.x + border.x - to.x), invH * (tr.y + border.y - to.y),
                    invW * (tr.x + tr.width - (border.z - (m_Rect.width - (to.x + tr.width)))),
                    invH * (tr.y + tr.height - (border.w - (m_Rect.height - (to.y + tr.height)))));
}

Vector2f Sprite::GetMinSize() const
{
    return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w);
}

// Rounds outward so partly covered pixels count: x 10.5 with width 20 gives 10 to 31. A rect
// outside the texture yields an empty region, which GenerateOutline tests before sizing its
// buffers.
SpritePixelRect CalculateSpritePixelRect(const Rectf& rect, int width, int height)
{
    SpritePixelRect r;
    // A rect reaching left of or below the texture starts at its edge: the
    // region never reads before the pixels.
    r.x0 = std::max(0, PixelCoordinate(std::floor(rect.x)));
    r.y0 = std::max(0, PixelCoordinate(std::floor(rect.y)));
    r.x1 = std::min(width, PixelCoordinate(std::ceil(rect.x + rect.width)));
    r.y1 = std::min(height, PixelCoordinate(std::ceil(rect.y + rect.height)));
    return r;
}

SpriteOutlineSettings CalculateSpriteOutlineSettings(int extrude, float detail)
{
    SpriteOutlineSettings settings;
    settings.extrude = static_cast<uint32_t>(std::clamp(extrude, 1, 32));
    // Detail runs opposite to simplification: 0.25 becomes 0.75. A negative detail is passed on
    // unchanged.
    settings.simplification = detail >= 0.0f ? 1.0f - std::clamp(detail, 0.0f, 1.0f) : detail;
    return settings;
}

void Sprite::GenerateOutline(float alphaTolerance, bool holeDetection, std::vector<std::vector<Vector2f>>& outlines,
                             int extrude, float detail) const
{
    // Cleared first, so every early return leaves the caller with no paths.
    outlines.clear();
    // A negative argument selects the sprite's own extrude. The limit keeps the cast in range, and
    // CalculateSpriteOutlineSettings later narrows it to 1..32.
    if (extrude < 0)
        extrude = static_cast<int>(std::min<uint32_t>(m_Extrude, 1024));
    const Texture2D* texture = GetTexture();
    if (texture == nullptr)
        return;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const SpritePixelRect region = CalculateSpritePixelRect(m_Rect, width, height);
    if (region.IsEmpty())
        return;

    // The factors are widened before multiplying, so the byte count is not computed in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const PixelImageRef image(width, height, width * 4, TextureFormat::RGBA32, pixels.data());
    if (texture->GetImageData() == nullptr || !texture->CopyToImage(image, false, 0)) {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                    "the texture readable?",
                    GetInstanceID());
        return;
    }
    const int regionWidth = region.Width();
    const int regionHeight = region.Height();
    std::vector<uint8_t> regionPixels(static_cast<size_t>(regionWidth) * static_cast<size_t>(regionHeight) * 4);
    // Packs the region's rows tightly, because the generator is given only a width and a height,
    // no row stride.
    for (int row = 0; row < regionHeight; ++row)
        std::copy_n(pixels.data() + (static_cast<size_t>(region.y0 + row) * width + region.x0) * 4,
                    static_cast<size_t>(regionWidth) * 4,
                    regionPixels.data() + static_cast<size_t>(row) * regionWidth * 4);

    const SpriteOutlineSettings settings = CalculateSpriteOutlineSettings(extrude, detail);
    const uint8_t threshold = static_cast<uint8_t>(std::clamp(alphaTolerance, 0.0f, 255.0f));
    SpriteOutlineGenerator generator;
    generator.Generate(regionPixels.data(), regionWidth, regionHeight, threshold, holeDetection ? 1u : 0u,
                       settings.extrude, kSpriteOutlineConservative, settings.simplification, 1.0f);

    // The pivot in region pixels. For a whole-pixel rect inside the texture, 20 wide with no
    // offset, ox is 10, so a point at 0 becomes -0.1 at 100 pixels per unit, the left edge
    // GetBounds gives.
    const float ox = regionWidth * 0.5f + m_Offset.x - (m_Rect.x - region.x0);
    const float oy = regionHeight * 0.5f + m_Offset.y - (m_Rect.y - region.y0);
    const float invUnits = 1.0f / m_PixelsToUnits;
    outlines.resize(generator.GetPathCount());
    for (int i = 0; i < generator.GetPathCount(); ++i) {
        const OutlinePath contour = generator.GetPath(i);
        std::vector<Vector2f>& path = outlines[i];
        path.reserve(contour.points.size());
        for (const OutlinePoint& point : contour.points)
            path.push_back(Vector2f((point.position.x - ox) * invUnits, (point.position.y - oy) * invUnits));
    }
}

// Only sets the flag; the coordinates change when GenerateUVs next runs on each sprite.
void MarkAllSpritesUVDirty()
{
    LabeledArray<Object*> objects{LabelAllocator<Object*>(MemoryLabel::DynamicArray)};
    Object::FindObjectsOfClass(ClassIDs::Sprite, &objects, false);
    for (Object* object : objects)
        static_cast<Sprite*>(object)->GetRenderData().uvDirty = true;
}

void DeclareSpriteClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Sprite, ClassIDs::NamedObject, "Sprite", sizeof(Sprite),
                           &ProduceObject<Sprite>, false);
}
