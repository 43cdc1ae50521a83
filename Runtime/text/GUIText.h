#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/text/GUIElement.h"

class CachedTextMesh;
class Font;
class Material;

// The screen-space text element (ClassID 132, base GUIElement). It keeps no
// geometry: every draw and measurement looks its text up in the shared text
// mesh cache, which keeps the entry alive while the element is drawn. The
// transform's x and y place it as viewport fractions; pixel-correct text is
// drawn in the camera's pixel orthographic projection, moved by the pixel
// offset and rounded to whole pixels, other text in a 0..1 projection scaled
// by the transform's lossy scale and the font's pixel scale.
//
// Serialized after the Behaviour fields (type-tree version 3): "m_Text",
// "m_Anchor", "m_Alignment" (these three with meta flag 2048),
// "m_PixelOffset", "m_LineSpacing", "m_TabSize", "m_Font", "m_Material",
// "m_FontSize", "m_FontStyle", "m_Color", "m_PixelCorrect", "m_RichText".
// Main thread.
class GUIText final : public GUIElement {
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Pixel-correct, anchor and alignment 0, line spacing 1, tab size 4, no
    // pixel offset.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Draws once per pass of the material, device matrices restored after.
    // Nothing for an empty text, without font or material, or when the
    // cached mesh has no triangles.
    void RenderGUIElement(const Rectf& cameraRect) override;
    // The text's rectangle in window pixels (the camera rectangle is not
    // used); (0, 0, 0, 0) for an empty text or without a font.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    struct FontAndMaterial {
        Font* font = nullptr;
        Material* material = nullptr;
    };
    // The element's font and material; the font's own material when the
    // element has none; the built-in "Arial.ttf" (and its material) for what
    // is still missing. Both null when the built-in font is missing (error
    // "Couldn't load default font!", once) or has no material (error
    // "Couldn't load default font material!", once).
    FontAndMaterial GetFontAndMaterial() const;

    const CoreString& GetText() const { return m_Text; }
    void SetText(const char* utf8) { m_Text = utf8 != nullptr ? utf8 : ""; }
    int16_t GetAnchor() const { return m_Anchor; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    int16_t GetAlignment() const { return m_Alignment; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetFont(Font* font);
    void SetMaterial(Material* material);
    void SetFontSize(int32_t size) { m_FontSize = size; }
    void SetFontStyle(int32_t style) { m_FontStyle = style; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // The cache entry of the text with the element's settings.
    CachedTextMesh* LookUp(Font* font) const;

    CoreString m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_PixelCorrect = true;
    bool m_RichText = true;
};

// Register callback: ("GUIText", 132, base GUIElement).
void DeclareGUITextClass();
