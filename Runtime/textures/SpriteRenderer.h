#pragma once

#include <cstdint>

#include "Runtime/animation/binding/IAnimationBinding.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/Renderer.h"

class ChannelAssigns;
class Sprite;

// Draws one sprite tinted by a colour (ClassID 212, base Renderer), with the
// shared default material "Sprites-Default.mat". The sprite's texture goes
// into the renderer's property block ("_MainTex", "_MainTex_TexelSize"); the
// local bounds are the sprite's. Runs of sprite renderers are drawn as
// dynamic batches of at most 2048 indices and 65,535 vertices. Main thread.
//
// Serialized after the renderer fields: "m_Sprite" (PPtr<Sprite>), "m_Color"
// (ColorRGBA), aligned to 4.
class SpriteRenderer : public Renderer {
public:
    static constexpr uint32_t kMaxBatchIndices = 2048;
    static constexpr uint32_t kMaxBatchVertices = 65535;

    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    // One material slot holding the default material (empty when it is not
    // loaded).
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The world matrix with a non-uniform-scale transform type and an
    // inverse scale of 1 (the sprite is drawn under its full matrix).
    void RefreshTransformInfo() override;
    // The sprite's bounds at the origin; a zero box without sprite.
    bool GetLocalBounds(AABB& bounds) const override;
    // Draws the sprite, placed by the world matrix, through the device's
    // streaming buffer; nothing without sprite or indices, or with indices
    // that do not form triangles of its vertices (reported).
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;

    // Nothing when the id is the current sprite; else stores it, marks the
    // bounds dirty and refreshes the property block.
    void SetSprite(InstanceID sprite);
    InstanceID GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    Sprite* GetSprite() const;
    // The tint; a new colour shows at the next draw.
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color)
    {
        m_Color = color;
        m_DrawColorSpace = kStaleDrawColor;
    }
    // DrawColor of the tint, kept until the tint or the colour space changes.
    ColorRGBA32 GetDrawColor(int colorSpace);

    // Looks up the built-in "Sprites-Default.mat". Once the graphics are
    // initialised the first GetDefaultMaterial runs it; reset renderers take
    // the material from then on.
    static void OnGraphicsInitialized();
    static void LoadDefaultMaterial();
    static PPtr<Material> GetDefaultMaterial();

    // Sets "_MainTex" and "_MainTex_TexelSize" from the sprite's texture
    // (0 and zeros without texture); nothing without sprite.
    void UpdatePropertyBlock();

    // One renderer of a run the render loop batches, with its world matrix.
    struct BatchElement {
        SpriteRenderer* renderer = nullptr;
        Matrix4x4f worldMatrix;
    };
    // What one element adds to a batch (0 indices: nothing to draw).
    struct BatchCounts {
        uint32_t indexCount = 0;
        uint32_t vertexCount = 0;
    };
    // A run of elements drawn as one dynamic batch.
    struct BatchRange {
        int first = 0;
        int count = 0;
        uint32_t indexCount = 0;
        uint32_t vertexCount = 0;
    };
    // Draws the elements as dynamic batches (see NextBatch).
    static void RenderMultiple(const BatchElement* elements, int count, const ChannelAssigns& channels);
    // The batch that starts at element `first`: elements in order while the
    // totals stay within kMaxBatchIndices indices and kMaxBatchVertices
    // vertices; an element larger than that is a batch of its own. Elements
    // with nothing to draw join the batch and add nothing. The next batch
    // starts after it; a batch of 0 indices is not drawn.
    static BatchRange NextBatch(const BatchCounts* counts, int count, int first);

    // The packed colour drawn for a tint: red, green and blue to linear in a
    // linear colour space (1), alpha unchanged.
    static ColorRGBA32 DrawColor(const ColorRGBA& color, int colorSpace);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // The sprite when it resolves and its geometry can be drawn.
    Sprite* GetDrawableSprite() const;

    static constexpr int kStaleDrawColor = -2;

    PPtr<Sprite> m_Sprite;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA32 m_DrawColor;
    int m_DrawColorSpace = kStaleDrawColor;
};

// Lets object-reference animation curves on "m_Sprite" switch the sprite.
class SpriteRendererAnimationBinding : public IAnimationBinding {
public:
    static constexpr int32_t kBindingKind = 23;

    float ReadFloat(const BoundProperty& bound) const override;
    void WriteFloat(const BoundProperty& bound, float value) const override;
    void WriteReference(const BoundProperty& bound, InstanceID value) const override;
    InstanceID ReadReference(const BoundProperty& bound) const override;
    bool AttributeToBinding(const std::string& attribute, bool isObjectReference,
                            GenericBinding& outBinding) const override;
    // Records the target; answers the Sprite class id.
    int32_t Bind(Object* target, const GenericBinding& binding, BoundProperty& bound) const override;
};

// Register callback: ("SpriteRenderer", 212, base Renderer).
void DeclareSpriteRendererClass();
// Initialise callback: registers the animation binding and the default
// material's lookup after graphics initialisation.
void InitializeSpriteRendererClass();
// Cleanup callback: unregisters and frees the animation binding, forgets the
// default material.
void CleanupSpriteRendererClass();
