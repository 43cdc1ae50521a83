/*
 * Creates and caches the shared materials, clip texture, font and skin of the GUI, and draws text
 * with them. Clipping works through a small texture, opaque inside and transparent at its rim:
 * SetGUIClipRect loads a matrix that maps the clip rectangle onto the opaque part, and creating a
 * material publishes the texture to shaders. Resources are made on first use, and a failed lookup
 * is tried again on the next call. DrawGUIText relies on the clip rectangle and projection already
 * being set for the current clip.
 */
#include "Runtime/IMGUI/GUIResources.h"

#include <limits>

#include "Runtime/IMGUI/BuiltinTexture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

constexpr uint32_t kGUIResourceHideFlags = 13;
constexpr int kClipTextureSize = 16;
constexpr int kTextureFilterPoint = 0;
constexpr int kTextureWrapClamp = 1;
constexpr int kClipTexGenMode = 3;
// The clip rectangle lands on the opaque texels 1 .. 14 of the 16.
constexpr float kClipTexelInset = 0.0625f;
// 14 of 16 texels, following the inset of 1 of 16.
constexpr float kClipTexelSpan = 0.875f;

PPtr<Material> s_BlitMaterial;
PPtr<Material> s_ClipMaterial;
PPtr<Material> s_ClipTextMaterial;
PPtr<Texture2D> s_ClipTexture;
Rectf s_GUIClipRect(0.0f, 0.0f, 1.0f, 1.0f);
PPtr<Font> s_DefaultFont;
InstanceID s_DefaultSkin = 0;

// The one-texel rim is transparent. With clamped coordinates, everything beyond the texture reads
// that rim and so counts as clipped.
void FillClipTexel(Texture2D&, uint8_t* pixel, int x, int y, int width, int height)
{
    const bool ring = x == 0 || y == 0 || x == width - 1 || y == height - 1;
    *pixel = ring ? 0 : 255;
}

// Sets the clip texture as the global "_GUIClipTexture", its coordinates
// made by "_GUIClipTextureMatrix".
void PublishClipTexture(Texture2D& texture)
{
    Tintscript::PropertySheet& global = Tintscript::GlobalShaderPropertySheet();
    const int32_t textureID = ShaderPropertyID::FromName("_GUIClipTexture");
    const int32_t matrixID = ShaderPropertyID::FromName("_GUIClipTextureMatrix");
    // The texture is set first; its entry is then changed to generate coordinates through the
    // matrix property, and the record is synced after the changes.
    global.SetTexture(textureID, &texture);
    Tintscript::PropertySheet::TextureEntry& entry = global.GetOrCreateTextureEntry(textureID);
    entry.texEnv->matrixProperty = matrixID;
    entry.texEnv->SetTexGenMode(kClipTexGenMode);
    global.SyncTextureRecord(textureID);
    entry.record.matrixPropertyID = matrixID;
}

Material* GetOrMakeMaterial(PPtr<Material>& cache, const char* shaderName)
{
    // The cache may stop resolving, in which case the material is simply made again.
    if (Material* material = cache.Resolve())
        return material;
    if (!HasBuiltinResources())
        return nullptr;
    auto* shader = static_cast<Shader*>(BuiltinResourcesInstance().Get(ClassIDs::Shader, shaderName));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::NewFromShader(shader, kGUIResourceHideFlags);
    cache = PPtr<Material>(material);
    // Repeated for each new material, which is harmless because the same global entry is set
    // again.
    if (Texture2D* clip = GetGUIClipTexture())
        PublishClipTexture(*clip);
    return material;
}

Font* GetBuiltinFont()
{
    Font* font = FindBuiltinFont();
    // Logged on every failing call, and null is still returned, so callers must cope without a
    // font.
    if (font == nullptr)
        ReportLogEntry("Couldn't load default font or font material!", 0, "", 355, kLogModeLog, 0, 0);
    return font;
}

}  // namespace

Material* GetGUIBlitMaterial() { return GetOrMakeMaterial(s_BlitMaterial, "Internal-GUITextureBlit.shader"); }
Material* GetGUIClipMaterial() { return GetOrMakeMaterial(s_ClipMaterial, "Internal-GUITextureClip.shader"); }
Material* GetGUIClipTextMaterial()
{
    return GetOrMakeMaterial(s_ClipTextMaterial, "Internal-GUITextureClipText.shader");
}

Texture2D* GetGUIClipTexture()
{
    if (Texture2D* texture = s_ClipTexture.Resolve())
        return texture;
    Texture2D* texture =
        CreateBuiltinTexture2D(kClipTextureSize, kClipTextureSize, TextureFormat::Alpha8, FillClipTexel, false);
    if (texture == nullptr)
        return nullptr;
    // Point filtering keeps the clip edge sharp; blending with the rim would soften it.
    texture->SetFilterMode(kTextureFilterPoint);
    texture->SetWrapMode(kTextureWrapClamp);
    s_ClipTexture = PPtr<Texture2D>(texture);
    return texture;
}

// For a rectangle at x 100 with width 200, sx is 0.875 / 200 = 0.004375 and the offset 0.0625 -
// 0.4375 = -0.375. So x 100 maps to 0.0625 and x 300 to 0.9375, the two ends of the opaque texels.
Matrix4x4f GUIClipMatrixForRect(const Rectf& r)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const float sx = r.width > 0.0f ? kClipTexelSpan / r.width : kInfinity;
    const float sy = r.height > 0.0f ? kClipTexelSpan / r.height : kInfinity;
    Matrix4x4f m;
    for (float& v : m.m_Data)
        v = 0.0f;
    m.Get(0, 0) = sx;
    m.Get(0, 3) = kClipTexelInset - r.x * sx;
    m.Get(1, 1) = sy;
    m.Get(1, 3) = kClipTexelInset - r.y * sy;
    // The rest of this row is 0, so z comes out as 1 for any input depth.
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

void SetGUIClipRect(const Rectf& r)
{
    // Remembered even without a device, so GetGUIClipRect returns the latest rectangle regardless.
    s_GUIClipRect = r;
    if (GfxDevice* device = CurrentGfxDevice())
        device->GetBuiltinParamValues().GetWritableMatrix(kShaderMatGUIClip) = GUIClipMatrixForRect(r);
}

const Rectf& GetGUIClipRect() { return s_GUIClipRect; }

void DrawGUIText(const GUIStyle& style, const Rectf& rect, CachedTextMesh& text, const ColorRGBA& color)
{
    GfxDevice* device = CurrentGfxDevice();
    Material* material = GetGUIClipTextMaterial();
    if (device == nullptr || material == nullptr)
        return;
    Font* font = GetStyleFont(style);
    // The colour goes on the property sheet, which must exist first. The material is shared by all
    // GUI text, so colour and texture are set anew for each draw.
    if (material->GetPropertySheet() == nullptr)
        material->BuildPropertySheet();
    if (Tintscript::PropertySheet* sheet = material->GetPropertySheet())
        sheet->SetVector(ShaderPropertyID::FromName("_Color"), Vector4f(color.r, color.g, color.b, color.a));
    const int32_t mainTex = ShaderPropertyID::FromName("_MainTex");
    Texture* texture = font != nullptr ? font->GetTexture() : nullptr;
    // A font without a texture of its own falls back to the one in its material; without either,
    // null is set.
    if (texture == nullptr && font != nullptr)
        if (Material* fontMaterial = font->GetMaterial())
            texture = fontMaterial->GetTextureProperty(mainTex);
    material->SetTextureProperty(mainTex, texture);

    const Matrix4x4f world = device->GetWorldMatrix();
    const Matrix4x4f view = device->GetViewMatrix();
    const Vector2f offset = text.GetAnchorOffset(rect);
    Matrix4x4f placed;
    // The view carries only the anchor offset. It is applied before the projection, so the text
    // moves in the clip's local coordinates and follows the GUI matrix.
    device->SetViewMatrix(placed.MakeTranslation(Vector3f(offset.x, offset.y, 0.0f)));
    Shader* shader = material->ShaderOrDefault();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    // A pass that yields no channels is skipped, and the others are still drawn.
    for (int pass = 0; pass < material->PassCount(); ++pass)
        if (const ChannelAssigns* channels = material->ApplyPass(pass, subShader))
            text.Draw(*channels);
    device->SetViewMatrix(view);
    // Written last, so the caller's world matrix holds whatever setting the view does to it.
    device->SetWorldMatrix(world);
}

// Null selects the built-in font. If that is missing too, the reference stays empty and
// GetStyleFont looks for it again.
void SetDefaultFont(Font* font) { s_DefaultFont = PPtr<Font>(font != nullptr ? font : GetBuiltinFont()); }

Font* GetStyleFont(const GUIStyle& style)
{
    // The style's own font wins, then the default font, then the built-in one; the result can
    // still be null.
    if (Font* font = PPtr<Font>(style.font).Resolve())
        return font;
    if (Font* font = s_DefaultFont.Resolve())
        return font;
    return GetBuiltinFont();
}

Object* GetDefaultSkin()
{
    if (Object* skin = PPtr<Object>(s_DefaultSkin).Resolve())
        return skin;
    if (!HasBuiltinResources())
        return nullptr;
    Object* skin = BuiltinResourcesInstance().Get(ClassIDs::ScriptBehaviour, "GameSkin/GameSkin.guiskin");
    // A missing skin stores 0, so the next call searches again instead of remembering the failure.
    s_DefaultSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}
