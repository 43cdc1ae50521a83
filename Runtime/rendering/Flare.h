#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/objects/PPtr.h"

class ChannelAssigns;
class Texture;

// One image of a flare, drawn at a point of the line from the source through
// the screen centre.
struct FlareElement {
    static constexpr const char* kTypeName = "FlareElement";
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer);

    uint32_t m_ImageIndex = 0;  // cell of the texture layout
    float m_Position = 0.0f;    // 0 at the source, 1 at the screen centre, 2 mirrored
    float m_Size = 0.5f;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_UseLightColor = true;  // times the source colour
    bool m_Rotate = false;        // turned towards the screen centre
    bool m_Zoom = true;           // size times the brightness
    bool m_Fade = true;           // colour times the brightness (with m_UseLightColor only)
};
static_assert(sizeof(FlareElement) == 32);

// A cell of a flare texture: left and right u, top and bottom v (v measured
// from the top of the image).
struct FlareCell {
    float uL, uR, vT, vB;
};

// A lens-flare asset (ClassID 121, base NamedObject): one texture holding
// several images in a fixed layout, and the elements drawn from them. Lights
// and LensFlare components name it; the FlareManager draws it.
//
// Serialized after the name: "m_FlareTexture", "m_TextureLayout",
// "m_Elements", "m_UseFog". Main thread only.
class Flare : public NamedObject {
public:
    static constexpr const char* kTypeName = "Flare";

    Flare(MemoryLabel label, ObjectCreationMode mode);
    ClassID GetClassID() const override;
    // One element {image 0, position 0, size 0.5, colour (1, 1, 1, 0), light
    // colour, zoom and fade on}, fog on, layout 0.
    void Reset() override;
    // Forgets the half-texel offsets (the texture may have changed).
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Draws every element for a source at `point` (camera space, view matrix
    // at identity) through the device's streaming buffer, as quads; nothing
    // when the buffer lends no room.
    void Render(const Vector3f& point, const ColorRGBA& sourceColor, const ChannelAssigns& channels,
                float brightness);

    // The cell of image `index` in layout `layout`, inset by the half-texel
    // offsets (hx, hy) as the layout asks.
    static FlareCell GetCell(int layout, uint32_t index, float hx, float hy);
    // An element's 8-bit colour for a source colour and brightness.
    static uint32_t ElementColor(const FlareElement& element, const ColorRGBA& sourceColor, float brightness);

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = true;
    // Half a texel of the texture; -1 until computed.
    float m_HalfTexelX = -1.0f;
    float m_HalfTexelY = -1.0f;
};

// Register callback: ("Flare", 121, base NamedObject).
void DeclareFlareClass();
