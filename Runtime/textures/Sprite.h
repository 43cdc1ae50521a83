#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/rendering/ObjectUserList.h"

class Texture2D;

// One sprite vertex: position in units relative to the pivot and a texture
// coordinate (20 bytes, the layout dynamic batches read). Only the position
// is serialized ("SpriteVertex", version 2).
struct SpriteVertex {
    static constexpr const char* kTypeName = "SpriteVertex";
    static const char* GetTypeString() { return kTypeName; }

    Vector3f pos;
    float uv[2] = {0.0f, 0.0f};

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (requires { transfer.SetNodeVersion(2); })
            transfer.SetNodeVersion(2);
        transfer.Transfer(pos, "pos", kMetaVectorValue);
    }
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are read as packed 20-byte records");

// The geometry a sprite draws and where its pixels lie in its texture.
struct SpriteRenderData {
    static constexpr const char* kTypeName = "SpriteRenderData";
    static const char* GetTypeString() { return kTypeName; }

    // settingsRaw bits.
    static constexpr uint32_t kPacked = 1u << 0;
    static constexpr uint32_t kPackingModeRectangle = 1u << 1;
    static constexpr uint32_t kGenerateUVs = 1u << 7;

    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    // (x scale, x offset, y scale, y offset): texture pixel = position x scale + offset.
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    // Not serialized: the UVs must be recomputed.
    bool uvDirty = true;

    // Packed tightly (not as a rectangle): the texture rect and its offset
    // mean nothing.
    bool IsTightlyPacked() const { return (settingsRaw & 3u) == kPacked; }
    // Indices all name a vertex and form whole triangles: the data can be
    // handed to the device.
    bool HasValidIndices() const;

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.AlignTo4();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset", kMetaVectorValue);
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform", kMetaVectorValue);
    }
};

// The whole-pixel region of a texture an outline is traced in.
struct SpritePixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
};

// The settings outline generation hands the mesh generator.
struct SpriteOutlineSettings {
    uint32_t extrude = 1;        // 1..32
    float simplification = 0.0f; // negative: automatic
};

// A 2D picture asset (ClassID 213, base NamedObject): a rectangle of a
// texture with a pivot, a nine-slice border, a scale from pixels to world
// units and the mesh the sprite renderer draws. Sprites load from files;
// awaking computes their vertex UVs. Objects using a sprite register in its
// user list and are told (event 0) when it is destroyed. Main thread.
//
// Serialized after the name: "m_Rect", "m_Offset", "m_Border",
// "m_PixelsToUnits", "m_Extrude", "m_RD" (texture, vertex positions,
// indices, texture rect and offset, settings, UV transform), aligned to 4.
class Sprite : public NamedObject {
public:
    static constexpr const char* kTypeName = "Sprite";

    Sprite(MemoryLabel label, ObjectCreationMode mode);
    // Waits for the device when a batch may still read the geometry, then
    // tells the users.
    ~Sprite() override;

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    Texture2D* GetTexture() const;

    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float value) { m_PixelsToUnits = value; }
    uint32_t GetExtrude() const { return m_Extrude; }
    void SetExtrude(uint32_t value) { m_Extrude = value; }

    // With uvDirty set: when settingsRaw asks for UVs, each vertex's UV from
    // its position, the UV transform and the texture's size (its device size
    // when the device cannot take its own non-power-of-two size); stops,
    // leaving uvDirty set, when the texture does not resolve. Clears uvDirty.
    void GenerateUVs();

    // Centre and extent of the sprite placed at (a, b), in units; the z
    // extent is 0.1.
    AABB GetBounds(float a = 0.0f, float b = 0.0f) const;
    // (left, bottom, right, top) pixels between rect and the texture rect.
    Vector4f GetPadding() const;
    // The texture rect in texture coordinates; (0, 0, 1, 1) without texture.
    Vector4f GetOuterUVs() const;
    // The rect inside the border in texture coordinates; (0, 0, 1, 1)
    // without texture.
    Vector4f GetInnerUVs() const;
    // (left + right, bottom + top) border.
    Vector2f GetMinSize() const;

    // Traces the outlines of the texture's pixels under the sprite's rect
    // (alpha above alphaTolerance is solid), in units relative to the pivot,
    // one path per contour. extrude < 0 takes the sprite's own; detail in
    // 0..1 keeps that share of the detail, negative detail picks it
    // automatically. Nothing without texture; an unreadable texture reports
    // an error and leaves no outline.
    void GenerateOutline(float alphaTolerance, bool holeDetection, std::vector<std::vector<Vector2f>>& outlines,
                         int extrude = -1, float detail = -1.0f) const;

    // A batch the device may still be reading holds the geometry.
    void SetPendingFence(uint32_t fence)
    {
        m_FenceID = fence;
        m_FencePending = true;
    }
    bool IsFencePending() const { return m_FencePending; }
    uint32_t GetFenceID() const { return m_FenceID; }

    ObjectUserList& GetUsers() { return m_Users; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_FenceID = 0;
    bool m_FencePending = false;
    ObjectUserList m_Users;
};

// The whole pixels of rect inside a width x height texture: x0 and y0 never
// below 0, x1 and y1 never past the texture.
SpritePixelRect CalculateSpritePixelRect(const Rectf& rect, int width, int height);
// The mesh generator settings for an outline's extrude (clamped to 1..32)
// and detail (simplification 1 - detail, negative: automatic).
SpriteOutlineSettings CalculateSpriteOutlineSettings(int extrude, float detail);

// Marks every live sprite's UVs for recomputation (texture sizes changed).
void MarkAllSpritesUVDirty();

// Register callback: ("Sprite", 213, base NamedObject).
void DeclareSpriteClass();
