/*
 * Switches the shadow keywords in the shared current keyword set, and softens a screen-space
 * shadow texture by drawing it through a blur shader into a pooled render texture. The keyword
 * functions write every shadow keyword they manage, so no state left by an earlier light survives.
 * The blur passes its inputs through the global property sheet and the material, then draws one
 * quad over the target. Its two materials are kept between calls and made on demand.
 */
#include "Runtime/rendering/ShadowKeywords.h"

#include <algorithm>
#include <utility>

#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"

namespace {

constexpr int kStableFit = 1;

// Works on a reference to the current set, so the change takes effect in place and the other bits
// keep their values.
void SetKeyword(const char* name, bool on)
{
    const KeywordSet bit = KeywordBit(GetShaderKeywordIndex(name));
    KeywordSet& set = Tintscript::CurrentKeywordSet();
    set = on ? (set | bit) : (set & ~bit);
}

}  // namespace

void SetNoShadowsKeywords()
{
    SetKeyword("SHADOWS_OFF", true);
    for (const char* name :
         {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"})
        SetKeyword(name, false);
}

// screenSpace is tested before the light type, so a screen-space light of any type takes the first
// branch. Exactly one of SHADOWS_SCREEN, SHADOWS_CUBE and SHADOWS_DEPTH ends up on.
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    QualitySettings* quality = QualitySettingsIfLoaded();
    // Without loaded quality settings the fit counts as not stable, which leaves split spheres
    // off.
    const bool stableFit = quality != nullptr && quality->GetCurrent().shadowProjection == kStableFit;
    SetKeyword("SHADOWS_OFF", false);
    // Cleared up front because the point light branch does not set it; otherwise the previous
    // light's value would carry over.
    SetKeyword("SHADOWS_NATIVE", false);
    SetKeyword("SHADOWS_SOFT", shadowType == 2 && softAllowed);
    SetKeyword("SHADOWS_SPLIT_SPHERES", lightType == kLightDirectional && shadowType != 0 && stableFit);
    if (screenSpace) {
        SetKeyword("SHADOWS_SCREEN", true);
        SetKeyword("SHADOWS_DEPTH", false);
        SetKeyword("SHADOWS_CUBE", false);
        // Native maps are used here only when there is no collector pass.
        SetKeyword("SHADOWS_NATIVE", caps.hasNativeShadowMap && !caps.hasShadowCollectorPass);
    } else if (lightType == kLightPoint) {
        SetKeyword("SHADOWS_CUBE", true);
        SetKeyword("SHADOWS_DEPTH", false);
        SetKeyword("SHADOWS_SCREEN", false);
    } else {
        SetKeyword("SHADOWS_DEPTH", true);
        SetKeyword("SHADOWS_CUBE", false);
        SetKeyword("SHADOWS_SCREEN", false);
        // Directional and spot lights both get here; the extra capability turns native maps off
        // for spot lights alone.
        SetKeyword("SHADOWS_NATIVE",
                   caps.hasNativeShadowMap && !(lightType == kLightSpot && caps.noNativeSpotShadowMaps));
    }
}

// Needs the hardware capability, a quality level with shadows at 2 or more, and a positive shadow
// distance; missing quality settings mean no.
bool SoftShadowsAllowed()
{
    if (GetGraphicsCaps().noSoftShadows)
        return false;
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr && quality->GetCurrent().shadows >= 2 && quality->GetCurrent().shadowDistance > 0.0f;
}

namespace {

constexpr uint32_t kShadowBlurHideFlags = 13;
constexpr int kShadowBlurTapCount = 8;
// A fixed disc of taps.
constexpr float kShadowBlurTaps[kShadowBlurTapCount][2] = {
    {-0.957152f, -0.387798f}, {-0.799006f, 0.953368f},  {0.940856f, 0.726248f},  {0.59923f, -0.8810998f},
    {-0.288248f, -0.8555254f}, {0.038728f, 0.890072f}, {0.9541f, -0.130284f}, {-0.455428f, 0.317178f},
};

// Entry i receives the scaled offset of kShadowBlurTaps[i], so both arrays must keep the same
// length and order.
constexpr const char* kShadowBlurOffsetNames[kShadowBlurTapCount] = {
    "_BlurOffsets0", "_BlurOffsets1", "_BlurOffsets2", "_BlurOffsets3",
    "_BlurOffsets4", "_BlurOffsets5", "_BlurOffsets6", "_BlurOffsets7"};

PPtr<Material> s_ShadowBlurMaterial;
PPtr<Material> s_ShadowBlurRotatedMaterial;

// The material of a blur shader, made on first use; null while the shader
// cannot be found.
Material* ShadowBlurMaterial(PPtr<Material>& slot, const char* shaderName)
{
    // A slot whose material no longer resolves is filled again below. A failed shader lookup
    // stores nothing, so the next call retries it.
    if (Material* material = slot.Resolve())
        return material;
    ScriptMapper* mapper = CurrentScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::NewFromShader(shader, kShadowBlurHideFlags);
    slot = PPtr<Material>(material);
    return material;
}

// Texture coordinates equal positions, so under the unit orthographic projection the texture
// covers the whole target. Each coordinate must be set before its vertex, which picks it up.
void DrawShadowBlurQuad(GfxDevice& device)
{
    device.ImmediateBegin(GfxPrimitiveType::Quads);
    for (const auto& corner : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
        device.ImmediateTexCoordAll(corner.first, corner.second, 0.0f);
        device.ImmediateVertex(corner.first, corner.second, 0.0f);
    }
    device.ImmediateEnd();
}

}  // namespace

// Window area relative to 640x480, held to 1..2: 800x600 gives 1.25 x 1.25 = 1.5625, while
// 1280x720 gives 3 and is cut to 2.
float ShadowBlurAreaFactor(float screenWidth, float screenHeight)
{
    return std::clamp((screenWidth / 640.0f) * (screenHeight / 480.0f), 1.0f, 2.0f);
}

// Callers must go on with the returned texture. On success the input has gone back to the pool and
// the result is a new temporary; on every early return the input comes back unreleased. farClip is
// a divisor and must not be zero.
RenderTexture* BlurScreenSpaceShadows(RenderTexture* shadowTexture, float farClip, float softness,
                                      float softnessFade)
{
    GfxDevice* device = CurrentGfxDevice();
    TempRenderTexturePool* pool = CurrentTempRenderTexturePool();
    CameraRegistry* registry = CurrentCameraRegistry();
    if (shadowTexture == nullptr || device == nullptr || pool == nullptr || registry == nullptr)
        return shadowTexture;
    Material* material = ShadowBlurMaterial(s_ShadowBlurRotatedMaterial, "Hidden/Shadow-ScreenBlurRotated");
    if (material != nullptr && material->GetShader() != nullptr && material->GetShader()->IsSupported()) {
        // The reduction applies to the rotated shader only; the fallback uses the softness as
        // passed.
        softness *= 0.8f;
    } else {
        material = ShadowBlurMaterial(s_ShadowBlurMaterial, "Hidden/Shadow-ScreenBlur");
    }
    // Without a blur shader the shadows stay hard rather than going through
    // a pass of no material.
    if (material == nullptr)
        return shadowTexture;

    Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
    static const int32_t paramsID = ShaderPropertyID::FromName("orvane_ShadowBlurParams");
    static const int32_t mainTexID = ShaderPropertyID::FromName("_MainTex");
    // With farClip 100 and softnessFade 1 this gives x = 0.002 and y = 0.04.
    globals.SetVector(paramsID, Vector4f(0.2f / farClip, (4.0f / farClip) * softnessFade, 0.0f, 0.0f));
    shadowTexture->SetFilterMode(0);
    shadowTexture->ApplySettings();

    const Rectf window = registry->GetWindowRect();
    // Truncated to whole pixels and kept at 1 or more, so an empty window still asks for a valid
    // size.
    const int width = std::max(1, static_cast<int>(window.width));
    const int height = std::max(1, static_cast<int>(window.height));
    RenderTexture* blurred = pool->GetTemporary(width, height, 0, 0, 0u, 0, 1);
    if (blurred == nullptr)
        return shadowTexture;
    RenderTexture::MakeActive(blurred, 0, -1);
    // Saved and switched off so that the quad is filled, then put back after the draw.
    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);

    // Offsets are in texels of the source texture, not of the target. Softness 0.8 in an 800x600
    // window gives scale 1.25; with a source 1000 wide, the first tap's x becomes 1.25 x 0.001 x
    // -0.957152, about -0.0012.
    const float scale = softness * ShadowBlurAreaFactor(window.width, window.height);
    const float texelWidth = 1.0f / static_cast<float>(std::max(1, shadowTexture->GetWidth()));
    const float texelHeight = 1.0f / static_cast<float>(std::max(1, shadowTexture->GetHeight()));
    for (int i = 0; i < kShadowBlurTapCount; ++i) {
        globals.SetVector(ShaderPropertyID::FromName(kShadowBlurOffsetNames[i]),
                          Vector4f(scale * texelWidth * kShadowBlurTaps[i][0],
                                   scale * texelHeight * kShadowBlurTaps[i][1], 0.0f, 0.0f));
    }
    material->SetTextureProperty(mainTexID, shadowTexture);
    {
        // The inner block limits the saver's lifetime to the projection change and the draw.
        DeviceMatrixSaver saver;
        const float clearColor[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        device->Clear(kClearColor, clearColor, 1.0f, 0);
        SetupUnitOrtho(false, -1.0f, 100.0f);
        const Shader* shader = material->GetShader();
        if (material->ApplyPass(0, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0) != nullptr)
            DrawShadowBlurQuad(*device);
    }
    device->SetWireframe(wireframe);
    // Released only after the draw, which still samples it.
    pool->Release(shadowTexture);
    return blurred;
}
