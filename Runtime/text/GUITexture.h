#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/text/GUIElement.h"

class Texture;
class Transform;
namespace Tintscript {
class PropertySheet;
}

// The screen-space image element (ClassID 131, base GUIElement): placed by its
// transform (position as viewport fractions, lossy scale as viewport size)
// plus a pixel inset, tinted by its colour, drawn as a nine-slice grid with
// borders in pixels through the shared GUI texture material's shader and the
// element's own property sheet (rebuilt on awake, on texture and colour
// changes and when the texture's size or mip skip changed since the last
// draw; released with the element).
//
// Serialized after the Behaviour fields: "m_Texture", "m_Color" (both with
// meta flag 2048), "m_PixelInset", "m_LeftBorder", "m_RightBorder",
// "m_TopBorder", "m_BottomBorder". Main thread.
class GUITexture final : public GUIElement {
public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode);
    ~GUITexture() override;

    ClassID GetClassID() const override;
    // Colour (0.5, 0.5, 0.5, 0.5), zero inset and borders.
    void Reset() override;
    // The element wakes, then the sheet is rebuilt.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Nothing without a texture; else the quad in the pixel orthographic
    // projection of the camera rectangle (zero origin), matrices restored.
    void RenderGUIElement(const Rectf& cameraRect) override;
    // With p the world position and s the lossy scale: corners at
    // (c.width * (p.x -/+ s.x / 2), c.height * (p.y -/+ s.y / 2)) moved by the
    // inset's corner and, for the upper right, its size. The rectangle is
    // kept and worked out again only when the camera rectangle, the inset or
    // the transform (its change stamp, see Transform::GetChangeStamp) changed
    // since the last call.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    // Stores the texture with its size and mip skip; rebuilds the sheet.
    void SetTexture(Texture* texture);
    const ColorRGBA& GetColor() const { return m_Color; }
    // Stores the colour; rebuilds the sheet.
    void SetColor(const ColorRGBA& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom);
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }
    // The sheet the element draws with (null before a texture was seen).
    const Tintscript::PropertySheet* GetPropertySheet() const { return m_Sheet; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void UpdatePropertySheet();
    // The 4 x 4 grid into the rectangle (pixels, y upward).
    void DrawQuad(const Rectf& rect, Texture& texture);
    // GetScreenRect's computation, from the transform's world values (none:
    // position 0, scale 1).
    Rectf ComputeScreenRect(const Transform* transform, const Rectf& cameraRect) const;

    // What the kept screen rectangle was worked out from: the transform
    // (instance id and change stamp; id 0 with no transform), the camera
    // rectangle and the inset, both compared bit for bit.
    struct ScreenRectKey {
        InstanceID transformID = 0;
        uint32_t transformStamp = 0;
        Rectf cameraRect;
        Rectf inset;
    };

    PPtr<Texture> m_Texture;
    ColorRGBA m_Color;
    Rectf m_PixelInset;
    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;

    Tintscript::PropertySheet* m_Sheet = nullptr;
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
    int m_MipSkip = 0;

    ScreenRectKey m_ScreenRectKey;
    Rectf m_ScreenRect;
    bool m_HasScreenRect = false;
};

// Register callback: ("GUITexture", 131, base GUIElement).
void DeclareGUITextureClass();
// Clean-up callback: forgets the shared GUI texture material.
void CleanupGUITextureClass();
