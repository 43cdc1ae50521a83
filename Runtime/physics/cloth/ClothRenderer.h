#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/rendering/Renderer.h"

class InteractiveCloth;
class VBO;

// Draws the interactive cloth of its game object (ClassID 161) from one
// dynamic vertex buffer, refilled when the cloth reported new results or the
// material wants channels not written yet; keeps the cloth's bounds for
// culling and, when asked, pauses the cloth while it is not seen.
//
// Serialized after the Renderer fields: "m_PauseWhenNotVisible" (bool).
// Buffer channels in this order: position, normal, colour (white where the
// cloth has none), first and second texture coordinate, tangent.
class ClothRenderer : public Renderer {
public:
    ClothRenderer(MemoryLabel label, ObjectCreationMode mode);
    // Deletes the vertex buffer through the device.
    ~ClothRenderer() override;

    ClassID GetClassID() const override;
    // The renderer's awake, then the vertex buffer (dynamic vertices and indices).
    void OnAwake(int32_t mode) override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void NotifyBecameVisible() override;
    void NotifyBecameInvisible() override;
    // The cloth is simulated in world space: identity matrix, the cloth's
    // bounds as they are.
    void RefreshTransformInfo() override;
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;

    // Draws and answers the requested channels the cloth cannot give (they
    // are left out of the draw).
    ChannelMask DrawCloth(const ChannelAssigns& channels);

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool value) { m_PauseWhenNotVisible = value; }
    bool IsPausedByVisibility() const { return m_PausedByVisibility; }
    VBO* GetVBO() const { return m_VBO; }
    ChannelMask GetWrittenChannels() const { return m_WrittenChannels; }
    const AABB& GetClothBounds() const { return m_Bounds; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    InteractiveCloth* Cloth() const;
    // Takes over the cloth's pending results and boxes its vertices.
    void RebuildBounds(InteractiveCloth& cloth);
    // The channels the cloth can fill.
    ChannelMask AvailableChannels(const InteractiveCloth& cloth) const;
    void FillBuffer(InteractiveCloth& cloth, ChannelMask requested);

    bool m_PauseWhenNotVisible = true;
    bool m_PausedByVisibility = false;
    bool m_ClothBoundsDirty = true;
    ChannelMask m_WrittenChannels = 0;
    AABB m_Bounds;
    VBO* m_VBO = nullptr;
    std::vector<uint8_t> m_Scratch;
};

// Register callback: ("ClothRenderer", 161, base Renderer).
void DeclareClothRendererClass();
