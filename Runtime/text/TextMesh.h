#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scene/Component.h"

class Font;
class Mesh;

// Text shown in the 3D scene (ClassID 102, "TextMesh"). The component owns a
// hidden mesh holding its text's glyph quads, already scaled, anchored and
// offset, and hands it to the game object's mesh renderer, which draws it
// with the materials set on it (normally the font's).
//
// The geometry is copied out of the shared text mesh cache through a matrix
// that puts the anchor point of the text block at the component's origin,
// with y growing upward: anchors 0, 3, 6 put the block's left edge there,
// 1, 4, 7 its centre, 2, 5, 8 its right edge; upper anchors its top, middle
// ones its vertical centre, lower ones its bottom. The mesh changes only in
// ApplyToMesh: at awake, when the text changes, and after a dynamic font
// rebuilt its glyph texture (RefreshAllTextMeshes). Main thread only.
//
// Serialized, in this order (type tree version 3): "m_Text" (aligned),
// "m_OffsetZ", "m_CharacterSize", "m_LineSpacing", "m_Anchor" and
// "m_Alignment" (SInt16 each), "m_TabSize", "m_FontSize", "m_FontStyle",
// "m_RichText" (aligned), "m_Font", "m_Color" (packed "ColorRGBA").
class TextMesh : public Component {
public:
    static constexpr int32_t kTypeVersion = 3;

    TextMesh(MemoryLabel label, ObjectCreationMode mode);
    // Destroys the own mesh.
    ~TextMesh() override;

    ClassID GetClassID() const override;
    // offsetZ 0, characterSize 1, anchor 0, alignment 0, lineSpacing 1,
    // tabSize 4; text, font, sizes, style, rich text and colour stay.
    void Reset() override;
    // The component wakes; on an active game object the mesh is regenerated
    // and given to the mesh renderer.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Regenerates the own mesh from the current fields and gives it to the
    // mesh renderer when there is one. Without any font the mesh stays.
    void ApplyToMesh();
    // Stores a text (UTF-8) and regenerates, unless it equals the current one.
    void SetText(const CoreString& text);
    const CoreString& GetText() const { return m_Text; }
    // "m_Font", or the built-in "Arial.ttf" when it names no font.
    Font* GetFont() const;
    // The own mesh, made on first call (hidden, not saved).
    Mesh* GetMesh();
    // On an active game object with a mesh renderer, the renderer gets the
    // own mesh.
    void SetupMeshRenderer();

    // Fields, taking effect at the next regeneration.
    void SetFont(Font* font);
    InstanceID GetFontReference() const { return m_Font.GetInstanceID(); }
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float value) { m_OffsetZ = value; }
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float value) { m_CharacterSize = value; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float value) { m_LineSpacing = value; }
    int16_t GetAnchor() const { return m_Anchor; }
    void SetAnchor(int16_t value) { m_Anchor = value; }
    int16_t GetAlignment() const { return m_Alignment; }
    void SetAlignment(int16_t value) { m_Alignment = value; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float value) { m_TabSize = value; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t value) { m_FontSize = value; }
    int32_t GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int32_t value) { m_FontStyle = value; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool value) { m_RichText = value; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 value) { m_Color = value; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    CoreString m_Text;
    float m_OffsetZ = 0.0f;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_RichText = true;
    PPtr<Font> m_Font;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    // The own mesh's id (0 until made); not serialized.
    InstanceID m_Mesh = 0;
};

// Register callback: ("TextMesh", 102, base Component).
void DeclareTextMeshClass();
// Init callback: the "OnDidAddComponent" handler.
void InitializeTextMeshClass();
