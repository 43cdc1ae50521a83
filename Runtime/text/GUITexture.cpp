/*
 * Draws a texture as a tinted, bordered quad in the camera's pixel space. The element owns a
 * property sheet that hands the texture to the shader; UpdatePropertySheet rebuilds it on awake,
 * from SetTexture and SetColor, and in RenderGUIElement when the texture's size or mip skip no
 * longer matches the cached values. GetScreenRect serves drawing and hit testing alike from a
 * one-entry cache, and DrawQuad writes a three by three grid into the device's dynamic buffer.
 * Tint and borders go into the vertices at draw time.
 */
#include "Runtime/text/GUITexture.h"

#include <cmath>
#include <cstring>

#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/Texture.h"

namespace {

constexpr int32_t kGUITextureMetaFlags = 0x800;

float SnapToPixel(float value) { return std::floor(value + 0.5f); }

// Compared bit for bit: a NaN compares as itself, and -0 apart from 0.
bool SameBits(const Rectf& a, const Rectf& b) { return std::memcmp(&a, &b, sizeof(Rectf)) == 0; }

}  // namespace

GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}

GUITexture::~GUITexture() { ThreadSharedObject::Release(m_Sheet); }

ClassID GUITexture::GetClassID() const { return ClassIDs::GUITexture; }

void GUITexture::Reset()
{
    GUIElement::Reset();
    m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf();
    SetBorders(0, 0, 0, 0);
}

void GUITexture::OnAwake(int32_t mode)
{
    GUIElement::OnAwake(mode);
    // TransferRead fills only the serialized fields; the sheet for the texture is built here.
    UpdatePropertySheet();
}

template <class TransferT>
void GUITexture::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture", kGUITextureMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kGUITextureMetaFlags);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

void GUITexture::TransferWrite(BinaryWriteTransfer& transfer)
{
    GUIElement::TransferWrite(transfer);
    TransferFields(transfer);
}

void GUITexture::TransferRead(BinaryReadTransfer& transfer)
{
    GUIElement::TransferRead(transfer);
    TransferFields(transfer);
}

void GUITexture::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GUIElement::TransferReferences(transfer);
    // This is the one object reference among the stored fields; another would need a line here
    // too.
    transfer.Transfer(m_Texture, "m_Texture", kGUITextureMetaFlags);
}

void GUITexture::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GUIElement::TransferTypeTree(transfer);
    TransferFields(transfer);
}

Texture* GUITexture::GetTexture() const { return m_Texture.Resolve(); }

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    // Size and mip skip are set first because UpdatePropertySheet passes them on to the sheet. For
    // a null texture the rebuild returns early and the old sheet stays, unused, since
    // RenderGUIElement draws nothing without a texture.
    m_TextureWidth = texture != nullptr ? texture->GetDataWidth() : 0;
    m_TextureHeight = texture != nullptr ? texture->GetDataHeight() : 0;
    m_MipSkip = GUITextureMipSkip(texture);
    UpdatePropertySheet();
}

void GUITexture::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    UpdatePropertySheet();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::UpdatePropertySheet()
{
    Material* material = GetGUITextureMaterial();
    Texture* texture = m_Texture.Resolve();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (texture == nullptr || shader == nullptr)
        return;
    Tintscript::PropertySheet* sheet = shader->MakeProperties();
    if (sheet == nullptr)
        return;
    // The new sheet exists before the old one is let go, so each early return above leaves m_Sheet
    // as it was.
    ThreadSharedObject::Release(m_Sheet);
    m_Sheet = sheet;
    SetGUITextureOnSheet(*m_Sheet, *texture, m_TextureWidth, m_TextureHeight, m_MipSkip);
}

Rectf GUITexture::GetScreenRect(const Rectf& c)
{
    GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    const InstanceID transformID = transform != nullptr ? transform->GetInstanceID() : 0;
    const uint32_t transformStamp = transform != nullptr ? transform->GetChangeStamp() : 0;
    ScreenRectKey& key = m_ScreenRectKey;
    // The key must cover every input of ComputeScreenRect: the transform by id and change stamp,
    // the camera rectangle and the inset. One entry is kept, so two cameras with different
    // rectangles recompute it in turn.
    if (m_HasScreenRect && key.transformID == transformID && key.transformStamp == transformStamp &&
        SameBits(key.cameraRect, c) && SameBits(key.inset, m_PixelInset))
        return m_ScreenRect;
    m_ScreenRect = ComputeScreenRect(transform, c);
    key = ScreenRectKey{transformID, transformStamp, c, m_PixelInset};
    m_HasScreenRect = true;
    return m_ScreenRect;
}

Rectf GUITexture::ComputeScreenRect(const Transform* transform, const Rectf& c) const
{
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f s = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    const Rectf& inset = m_PixelInset;
    // The rectangle is centred on the position, sized by the scale, then moved and grown by the
    // inset. For an 800 by 600 camera, position 0.5, scale 0.5 and inset (10, 10, 20, 0) give x =
    // 10 + 800 * 0.25 = 210, y = 160, width = 600 + 30 - 210 = 420 and height = 300. Scale 0
    // leaves just the inset's size.
    const float x = inset.x + c.width * (p.x - s.x * 0.5f);
    const float y = (p.y - s.y * 0.5f) * c.height + inset.y;
    const float width = c.width * (p.x + s.x * 0.5f) + inset.x + inset.width - x;
    const float height = (p.y + s.y * 0.5f) * c.height + inset.y + inset.height - y;
    return Rectf(x, y, width, height);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture.Resolve();
    if (texture == nullptr)
        return;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const int mipSkip = GUITextureMipSkip(texture);
    // A texture that was read from data never went through SetTexture, so the cached values are
    // checked on each draw. Testing m_Sheet for null makes a build that failed earlier be tried
    // again.
    if (width != m_TextureWidth || height != m_TextureHeight || mipSkip != m_MipSkip || m_Sheet == nullptr) {
        m_TextureWidth = width;
        m_TextureHeight = height;
        m_MipSkip = mipSkip;
        UpdatePropertySheet();
    }
    DeviceMatrixSaver saver;
    SetupPixelOrtho(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), true, false);
    DrawQuad(GetScreenRect(cameraRect), *texture);
}

void GUITexture::DrawQuad(const Rectf& r, Texture& texture)
{
    GfxDevice* device = CurrentGfxDevice();
    Material* material = GetGUITextureMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (device == nullptr || shader == nullptr || m_Sheet == nullptr)
        return;
    const uint32_t color = ConvertColorToRGBA32(m_Color).rgba;
    // Edges are snapped, not the size: x 10.4 and width 20.3 give 10 and 31. Quads that meet at
    // one edge therefore round it alike and leave no gap.
    const float x0 = SnapToPixel(r.x);
    const float x1 = SnapToPixel(r.x + r.width);
    const float y0 = SnapToPixel(r.y);
    const float y1 = SnapToPixel(r.y + r.height);
    // Border uvs divide by the texture's size: one without a size is drawn
    // as if it had no borders.
    const int w = texture.GetDataWidth();
    const int h = texture.GetDataHeight();
    const bool sized = w > 0 && h > 0;
    const float left = sized ? float(m_LeftBorder) : 0.0f;
    const float right = sized ? float(m_RightBorder) : 0.0f;
    const float top = sized ? float(m_TopBorder) : 0.0f;
    const float bottom = sized ? float(m_BottomBorder) : 0.0f;
    const float W = sized ? float(w) : 1.0f;
    const float H = sized ? float(h) : 1.0f;

    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    // A grid of 4 by 4 points has 16 vertices; its 9 cells take two triangles each, 9 * 6 = 54
    // indices. ReleaseChunk below must state the same counts.
    if (!buffer.GetChunk(GUITextureChannels(), 16, 54, kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    // Corners keep their pixel size while the middle stretches: a quad from 0 to 100 with borders
    // of 10 on a texture 50 wide has x 0, 10, 90, 100 and u 0, 0.2, 0.8, 1. With zero borders the
    // outer cells collapse to no area.
    const float x[4] = {x0, x0 + left, x1 - right, x1};
    const float u[4] = {0.0f, left / W, 1.0f - right / W, 1.0f};
    const float y[4] = {y0, y0 + bottom, y1 - top, y1};
    const float v[4] = {0.0f, bottom / H, 1.0f - top / H, 1.0f};
    WriteGUITextureGrid(static_cast<GUITextureVertex*>(vertexMemory), static_cast<uint16_t*>(indexMemory), x, u, y,
                        v, color);
    buffer.ReleaseChunk(16, 54);
    // The chunk is filled once and drawn again for each pass.
    for (int pass = 0; pass < material->PassCount(); ++pass)
        if (const ChannelAssigns* channels = shader->ApplyPass(0, pass, 0, m_Sheet))
            buffer.DrawChunk(*channels);
}

void DeclareGUITextureClass()
{
    Object::DeclareBaseClass(ClassIDs::GUIElement);
    Object::AddClassRecord(ClassIDs::GUITexture, ClassIDs::GUIElement, "GUITexture", sizeof(GUITexture),
                           &ProduceObject<GUITexture>, false, ComponentCallbackTraitsOf<GUITexture>());
}

// The material is shared by all GUITextures, so it is dropped with the class and not in the
// destructor.
void CleanupGUITextureClass() { ForgetGUITextureMaterial(); }
