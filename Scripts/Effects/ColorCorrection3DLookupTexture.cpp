/*
 * Recolours the camera image through a 3D texture that holds one output colour for each input
 * colour. SetIdentityLookup and ConvertStrip both build a flat array with x running fastest, then
 * y, then z, and pass it to InstallLookup, which replaces the current texture. OnRenderImage
 * installs the identity when no lookup exists and copies the source unchanged where the effect or
 * 3D textures are not supported. The material is dropped on disable, while the lookup lasts until
 * the component is destroyed.
 */
#include "Scripts/Effects/ColorCorrection3DLookupTexture.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/ColorSpace.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/QualitySettings.h"
#include "Scripts/EngineApi/SystemInfo.h"

namespace Effects {

using OrvaneEngine::Color;
using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Texture2D;
using OrvaneEngine::Texture3D;
namespace Properties = EffectProperties;

namespace {

constexpr int32_t kIdentitySize = 16;
// This is 1 / 15, so the indices 0 to 15 cover the range from 0 to 1 with both ends included.
constexpr float kIdentityStep = 0.06666667f;

const char kMissingStrip[] = "The lookup texture to convert is missing.";
const char kInvalidStripPrefix[] = "The texture ";
const char kInvalidStripTail[] =
    " cannot be converted: its height must be the square root of its width (n slices of n x n side by side).";

}  // namespace

const PostEffectsBase::Operations ColorCorrection3DLookupTexture::kOperations = {
    [](PostEffectsBase* self) { return static_cast<ColorCorrection3DLookupTexture*>(self)->PrepareResources(); }};

bool ColorCorrection3DLookupTexture::PrepareResources()
{
    VerifySupport(false);
    lookupMaterial = EnsureMaterial(lookupShader, lookupMaterial);
    // The 3D texture test decides only about the warning; the return value is supported alone,
    // which is why OnRenderImage tests for 3D textures again.
    if (!supported || !OrvaneEngine::SystemInfo::get_supports3DTextures())
        WarnAutoDisabled();
    return supported;
}

void ColorCorrection3DLookupTexture::OnDisable()
{
    if (Object::op_Implicit(lookupMaterial))
    {
        Object::DestroyImmediate(lookupMaterial);
        lookupMaterial = nullptr;
    }
}

// The lookup is released here and not in OnDisable, so a converted strip survives switching the
// component off and on.
void ColorCorrection3DLookupTexture::OnDestroy()
{
    if (Object::op_Implicit(convertedLookup))
        Object::DestroyImmediate(convertedLookup);
    convertedLookup = nullptr;
}

// Expects n * n * n colours. The old texture is destroyed before its pointer is overwritten, since
// nothing would be left to release it by afterwards.
void ColorCorrection3DLookupTexture::InstallLookup(int32_t n, Array<Color>* colors)
{
    if (Object::op_Implicit(convertedLookup))
        Object::DestroyImmediate(convertedLookup);
    convertedLookup = Texture3D::New(n, n, n, OrvaneEngine::TextureFormat::ARGB32, false);
    convertedLookup->SetPixels(colors);
    convertedLookup->Apply();
}

void ColorCorrection3DLookupTexture::SetIdentityLookup()
{
    const int32_t n = kIdentitySize;
    Array<Color>* colors = Array<Color>::New(n * n * n);
    // The entry at x 1, y 2, z 3 has index 1 + 32 + 768 = 801 and holds its own coordinates as a
    // colour, about 0.067, 0.133, 0.2.
    for (int32_t z = 0; z < n; ++z)
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
                (*colors)[x + y * n + z * n * n] =
                    Color(static_cast<float>(x) * kIdentityStep, static_cast<float>(y) * kIdentityStep,
                          static_cast<float>(z) * kIdentityStep, 1.0f);
    InstallLookup(n, colors);
    convertedFrom = ScriptString::NewUtf8("");
}

bool ColorCorrection3DLookupTexture::IsValidStrip(Texture2D* texture)
{
    if (!Object::op_Implicit(texture))
        return false;
    // A strip 1024 wide has to be 32 high, and one 256 wide has to be 16 high.
    const auto root = static_cast<int32_t>(std::floor(std::sqrt(static_cast<float>(texture->get_width()))));
    return texture->get_height() == root;
}

void ColorCorrection3DLookupTexture::ConvertStrip(Texture2D* texture, ScriptString* path)
{
    if (!Object::op_Implicit(texture))
    {
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(kMissingStrip));
        return;
    }
    const int32_t n = texture->get_height();
    if (!IsValidStrip(texture))
    {
        const std::string text = kInvalidStripPrefix + ScriptString::ToUtf8(texture->get_name()) + kInvalidStripTail;
        OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(text.c_str()));
        convertedFrom = ScriptString::NewUtf8("");
        return;
    }
    Array<Color>* strip = texture->GetPixels();
    // The strip's rows are read in reverse order, while slice z begins at column z * n. For n 16,
    // the entry x 1, y 2, z 3 comes from column 49 of row 13, index 49 + 13 * 256 = 3377, and goes
    // to index 801.
    Array<Color>* colors = Array<Color>::New(strip->Count());
    for (int32_t z = 0; z < n; ++z)
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
                (*colors)[x + y * n + z * n * n] = (*strip)[x + z * n + (n - 1 - y) * n * n];
    InstallLookup(n, colors);
    // Recorded only once the new lookup is installed.
    convertedFrom = path;
}

void ColorCorrection3DLookupTexture::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources() || !OrvaneEngine::SystemInfo::get_supports3DTextures())
    {
        Graphics::Blit(source, destination);
        return;
    }
    if (!Object::op_Implicit(convertedLookup))
        SetIdentityLookup();
    const auto n = static_cast<float>(convertedLookup->get_width());
    // Clamping keeps colours at the edge of the cube from blending with the opposite side.
    convertedLookup->set_wrapMode(OrvaneEngine::TextureWrapMode::Clamp);
    // Applied as colour * scale + offset, the two values map 0 and 1 to the centres of the first
    // and last texels. For n 16 they are 0.9375 and 0.03125, giving 0.03125 and 0.96875.
    lookupMaterial->SetFloat(Properties::Id(Properties::kLookupScale), (n - 1.0f) / n);
    lookupMaterial->SetFloat(Properties::Id(Properties::kLookupOffset), 1.0f / (2.0f * n));
    lookupMaterial->SetTexture(Properties::Id(Properties::kLookupTex), convertedLookup);
    const bool linear = OrvaneEngine::QualitySettings::get_activeColorSpace() == OrvaneEngine::ColorSpace::Linear;
    Graphics::Blit(source, destination, lookupMaterial, linear ? 1 : 0);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::ColorCorrection3DLookupTexture, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Color Adjustments/Color Correction (3D Lookup Texture)"),
                    FIELD(lookupShader), PRIVATE_FIELD(lookupMaterial), PRIVATE_FIELD(convertedLookup),
                    FIELD(convertedFrom), VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnDisable),
                    VIRTUAL_METHOD(OnDestroy), VIRTUAL_METHOD(SetIdentityLookup), VIRTUAL_METHOD(IsValidStrip),
                    VIRTUAL_METHOD(ConvertStrip), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(Main));
