/*
 * Draws a string at its transform's viewport position and measures the window rectangle it covers.
 * RenderGUIElement and GetScreenRect take the same path: GetFontAndMaterial settles the font,
 * LookUp fetches the cached mesh for the current settings, and PlacementOf gives its size and
 * anchor offset. Both then branch on m_PixelCorrect and have to keep their scale and offset
 * formulas in step, or hits would miss the drawn text. Text y runs downwards while the screen's
 * runs upwards, hence the negative y scales.
 */
#include "Runtime/text/GUIText.h"

#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/TextMeshCache.h"

namespace {

constexpr int32_t kGUITextMetaFlags = 0x800;
constexpr int32_t kGUITextTypeVersion = 3;
// Text units per viewport unit of text that is not pixel-correct.
constexpr float kGUITextUnitScale = 0.05f;

// The built-in font, kept once found; each missing piece is reported on the
// first lookup only.
bool s_GUITextReportedNoFont = false;
bool s_GUITextReportedNoMaterial = false;

Vector3f WorldPosition(const GUIElement& element)
{
    GameObject* go = element.GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f LossyScale(const GUIElement& element)
{
    GameObject* go = element.GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

// Halves round up, also below zero: 2.5 gives 3 and -2.5 gives -2.
float RoundToPixel(float value) { return std::floor(value + 0.5f); }

// A matrix that maps v to (sx * v.x + tx, sy * v.y + ty, v.z).
Matrix4x4f ScaleThenMove(float sx, float sy, float tx, float ty)
{
    Matrix4x4f matrix;
    matrix.MakeIdentity();
    matrix.Get(0, 0) = sx;
    matrix.Get(1, 1) = sy;
    matrix.Get(0, 3) = tx;
    matrix.Get(1, 3) = ty;
    return matrix;
}

// The geometry the anchor and lookup give a text: the bounds' size and the
// anchor offset of (0, 0, -W, 2H).
struct TextPlacement {
    float width, height;
    Vector2f anchor;
};

TextPlacement PlacementOf(const CachedTextMesh& entry)
{
    const float width = entry.GetBounds().width;
    const float height = entry.GetBounds().height;
    return {width, height, entry.GetAnchorOffset(Rectf(0.0f, 0.0f, -width, 2.0f * height))};
}

}  // namespace

GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}

ClassID GUIText::GetClassID() const { return ClassIDs::GUIText; }

void GUIText::Reset()
{
    // The text, font, material, font size, style, colour and rich-text flag keep their values.
    GUIElement::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

void GUIText::SetFont(Font* font) { m_Font = PPtr<Font>(font); }

void GUIText::SetMaterial(Material* material) { m_Material = PPtr<Material>(material); }

template <class TransferT>
void GUIText::TransferFields(TransferT& transfer)
{
    // Reading, writing and the type tree all run through this one list, so its order is the stored
    // layout; moving or adding a field changes all three together. The bools at the end can leave
    // the data off a four-byte boundary, hence the closing AlignTo4.
    transfer.Transfer(m_Text, "m_Text", kGUITextMetaFlags);
    transfer.Transfer(m_Anchor, "m_Anchor", kGUITextMetaFlags);
    transfer.Transfer(m_Alignment, "m_Alignment", kGUITextMetaFlags);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.AlignTo4();
}

void GUIText::TransferWrite(BinaryWriteTransfer& transfer)
{
    GUIElement::TransferWrite(transfer);
    TransferFields(transfer);
}

void GUIText::TransferRead(BinaryReadTransfer& transfer)
{
    GUIElement::TransferRead(transfer);
    TransferFields(transfer);
}

void GUIText::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GUIElement::TransferReferences(transfer);
    // Only object pointers matter here; a new PPtr field has to be added to this list as well as
    // to TransferFields.
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
}

void GUIText::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kGUITextTypeVersion);
    GUIElement::TransferTypeTree(transfer);
    TransferFields(transfer);
}

GUIText::FontAndMaterial GUIText::GetFontAndMaterial() const
{
    Font* font = m_Font.Resolve();
    Material* material = m_Material.Resolve();
    // The element's own material wins; the font's stands in only when it is unset.
    if (font != nullptr && material == nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return {font, material};

    Font* fallback = FindBuiltinFont();
    if (fallback == nullptr) {
        // The flag outlives the call, so a text drawn every frame logs this once, not per frame.
        if (!s_GUITextReportedNoFont)
            ErrorString("Couldn't load default font!");
        s_GUITextReportedNoFont = true;
        return {};
    }
    Material* fallbackMaterial = fallback->GetMaterial();
    if (fallbackMaterial == nullptr) {
        if (!s_GUITextReportedNoMaterial)
            ErrorString("Couldn't load default font material!");
        s_GUITextReportedNoMaterial = true;
        return {};
    }
    // Each half is replaced on its own: a material without a font is used with the built-in font,
    // and a font without any material gets the built-in font's material.
    return {font != nullptr ? font : fallback, material != nullptr ? material : fallbackMaterial};
}

CachedTextMesh* GUIText::LookUp(Font* font) const
{
    const TextBuffer text(m_Text.c_str());
    // All the settings go in with each lookup, so the setters need not mark anything as changed.
    return GetCachedTextMesh(text, font, m_Anchor, m_Alignment, m_RichText, m_PixelCorrect, m_Color, m_FontSize,
                             0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
}

void GUIText::RenderGUIElement(const Rectf& c)
{
    if (m_Text.empty())
        return;
    const FontAndMaterial use = GetFontAndMaterial();
    GfxDevice* device = CurrentGfxDevice();
    if (use.font == nullptr || use.material == nullptr || device == nullptr)
        return;
    CachedTextMesh* entry = LookUp(use.font);
    if (entry == nullptr || entry->GetMesh() == nullptr || entry->GetMesh()->IndexCount() == 0)
        return;
    const TextPlacement placement = PlacementOf(*entry);
    const float ax = placement.anchor.x;
    const float ay = placement.anchor.y;
    float a = ax;
    // The anchor offset gives the left edge; for centred or right-aligned text the origin moves to
    // the middle or the right edge. With ax 0 and a width of 41, centring gives 20.5, rounded to
    // 21 to stay on whole pixels.
    if (m_Alignment == 1)
        a = m_PixelCorrect ? RoundToPixel(ax + placement.width * 0.5f) : ax + placement.width * 0.5f;
    else if (m_Alignment == 2)
        a = ax + placement.width;

    // Declared before either projection is set up, as its destructor restores the device matrices
    // on leaving the method.
    DeviceMatrixSaver saver;
    const Vector3f p = WorldPosition(*this);
    Matrix4x4f view;
    if (m_PixelCorrect) {
        SetupPixelOrtho(Rectf(0.0f, 0.0f, c.width, c.height), true, false);
        const float tx = RoundToPixel(p.x * c.width + m_PixelOffset.x);
        const float ty = RoundToPixel(p.y * c.height + m_PixelOffset.y);
        view = ScaleThenMove(1.0f, -1.0f, a + tx, ay + ty);
    } else {
        SetupUnitOrtho(false, -1.0f, 100.0f);
        const Vector3f s = LossyScale(*this);
        // With scale and pixel scale 1, kx is 0.05, so 10 text units span half the viewport. The
        // pixel offset plays no part in this branch.
        const float kx = s.x * use.font->GetPixelScale() * kGUITextUnitScale;
        const float ky = s.y * use.font->GetPixelScale() * -kGUITextUnitScale;
        // The anchor is in text units here and so is scaled too. With a positive scale ky is
        // negative, so subtracting ky * ay moves the text up for a positive ay, as in the branch
        // above.
        view = ScaleThenMove(kx, ky, p.x + kx * a, p.y - ky * ay);
    }
    device->SetViewMatrix(view);

    Shader* shader = use.material->ShaderOrDefault();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    // A pass whose ApplyPass returns null is skipped; the others still draw.
    for (int pass = 0; pass < use.material->PassCount(); ++pass)
        if (const ChannelAssigns* channels = use.material->ApplyPass(pass, subShader))
            entry->Draw(*channels);
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    if (m_Text.empty())
        return Rectf();
    const FontAndMaterial use = GetFontAndMaterial();
    CachedTextMesh* entry = use.font != nullptr ? LookUp(use.font) : nullptr;
    CameraRegistry* cameras = CurrentCameraRegistry();
    if (entry == nullptr || cameras == nullptr)
        return Rectf();
    const TextPlacement placement = PlacementOf(*entry);
    const float ax = placement.anchor.x;
    const float ay = placement.anchor.y;
    const float ww = cameras->GetWindowRect().width;
    const float wh = cameras->GetWindowRect().height;
    const Vector3f p = WorldPosition(*this);

    Rectf rect;
    if (m_PixelCorrect) {
        const float tx = RoundToPixel(p.x * ww + m_PixelOffset.x);
        const float ty = RoundToPixel(p.y * wh + m_PixelOffset.y);
        // The height is negative because ty + ay is the top edge. In an 800 by 600 window, a 100
        // by 20 text at (0.5, 0.5) without offsets gives (400, 300, 100, -20), which the flip
        // below turns into (400, 280, 100, 20).
        rect = Rectf(tx + ax, ty + ay, placement.width, -placement.height);
    } else {
        const Vector3f s = LossyScale(*this);
        const float kx = s.x * use.font->GetPixelScale() * kGUITextUnitScale;
        const float ky = s.y * use.font->GetPixelScale() * -kGUITextUnitScale;
        rect = Rectf((p.x + ax * kx) * ww, (p.y - ay * ky) * wh, placement.width * kx * ww,
                     placement.height * ky * wh);
    }
    // HitTest compares y with a lower and an upper edge, so a rectangle of negative height could
    // never be hit.
    if (rect.height < 0.0f)
        rect = Rectf(rect.x, rect.y + rect.height, rect.width, -rect.height);
    return rect;
}

void DeclareGUITextClass()
{
    Object::DeclareBaseClass(ClassIDs::GUIElement);
    Object::AddClassRecord(ClassIDs::GUIText, ClassIDs::GUIElement, "GUIText", sizeof(GUIText),
                           &ProduceObject<GUIText>, false, ComponentCallbackTraitsOf<GUIText>());
}
