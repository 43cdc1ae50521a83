/*
 * Holds a level's fog, ambient, halo, flare and cookie settings and passes them to the renderer.
 * OnAwake binds the global light and halo textures, applies the fog and, depending on its mode,
 * has the lights recompute what they derive from these values. ApplyFog and ApplyAmbient convert
 * colours to the active colour space and write them to the current graphics device, doing without
 * the device part when there is none. Other code reaches the active object through
 * CurrentRenderSettings.
 */
#include "Runtime/rendering/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/ColorSpace.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/OrvanePropertySheet.h"
#include "Runtime/shading/PassState.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/Texture2D.h"

namespace {

constexpr int32_t kRenderSettingMetaFlags = 0x800;
constexpr int kRenderLinearColorSpace = 1;
constexpr float kFogOffStart = 10000.0f;
constexpr float kFogOffEnd = 20000.0f;
const char* const kSoftCookieName = "Soft.psd";

// Colours are stored in gamma space and converted only when linear rendering is active. Alpha is
// not a colour intensity, so it passes through unchanged.
ColorRGBA ToActiveColorSpace(const ColorRGBA& color)
{
    if (GetActiveColorSpace() != kRenderLinearColorSpace)
        return color;
    return ColorRGBA(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    // A name the lookup does not find leaves the device values untouched.
    if (FindBuiltinVectorParam(name, &index))
        device.GetBuiltinParamValues().GetWritableVector(index) = value;
}

void BindGlobalTexture(const char* name, InstanceID texture)
{
    // When the texture does not resolve, the global property keeps whatever was bound before.
    if (Texture* object = PPtr<Texture>::Resolve(texture))
        Tintscript::GlobalShaderPropertySheet().SetTexture(ShaderPropertyID::FromName(name), object);
}

}  // namespace

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

ClassID RenderSettings::GetClassID() const { return ClassIDs::RenderSettings; }

void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    m_AmbientLight = ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    // Density and halo strength are limited to 0..1, so a loaded density of 3 becomes 1. The
    // linear fog distances are not adjusted here.
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

void RenderSettings::OnAwake(int32_t mode)
{
    LevelGameManager::OnAwake(mode);
    BindGlobalTexture("_LightTextureB0", BuiltinAttenuationTextureInstanceID());
    ApplyFog();
    // An assigned halo texture wins; the built-in one stands in when the reference is empty or
    // does not resolve.
    const InstanceID halo = m_HaloTexture.Resolve() != nullptr ? m_HaloTexture.GetInstanceID()
                                                               : BuiltinHaloTextureInstanceID();
    BindGlobalTexture("_HaloFalloff", halo);
    if (GfxDevice* device = CurrentGfxDevice())
        device->DisableLights(0);
    // With bit 0 of the mode set, the lights are not refreshed here.
    if ((mode & 1) != 0)
        return;
    // Lights derive their halo and flare from these settings.
    LabeledArray<Object*> lights{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::Light, &lights, false);
    for (Object* object : lights)
        static_cast<Light*>(object)->Precalc();
}

// One field list for writing, reading and the type tree, so the layouts agree; the call order is
// the serialized order. The alignment after the bool puts the fog colour on a 4-byte boundary.
template <class TransferT>
void RenderSettings::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Fog, "m_Fog", kRenderSettingMetaFlags);
    transfer.AlignTo4();
    transfer.Transfer(m_FogColor, "m_FogColor", kRenderSettingMetaFlags);
    transfer.Transfer(m_FogMode, "m_FogMode", kRenderSettingMetaFlags);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kRenderSettingMetaFlags);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kRenderSettingMetaFlags);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kRenderSettingMetaFlags);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", kRenderSettingMetaFlags);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kRenderSettingMetaFlags);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

void RenderSettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    LevelGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferRead(BinaryReadTransfer& transfer)
{
    LevelGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferReferences(ReferenceRemapTransfer& transfer)
{
    LevelGameManager::TransferReferences(transfer);
    // These three are the object references among the fields; they are visited in the same
    // relative order as in TransferFields.
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kRenderSettingMetaFlags);
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

void RenderSettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    LevelGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void RenderSettings::ApplyAmbient() const
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // The conversion comes before the halving because the gamma curve is not linear, so swapping
    // the two would change the result. In gamma space the default 0.2 is sent as 0.1.
    const ColorRGBA c = ToActiveColorSpace(m_AmbientLight);
    const float ambient[4] = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f};
    device->SetAmbient(ambient);
}

void RenderSettings::ApplyFog() const
{
    // The switch overrides the stored mode, so m_FogMode survives while fog is off and applies
    // again when it is turned on.
    const int32_t mode = m_Fog ? m_FogMode : kFogOff;
    // The scene fog mode is set before the device test, so it is current even when no device
    // exists.
    Tintscript::SetSceneFogMode(mode);
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    const bool on = mode != kFogOff;
    // With fog off the shader values are still written, replacing those of earlier settings. Start
    // and end move far out but stay apart, and density 0 gives a factor of 0 in the formula of
    // FogFactorExp2.
    const float start = on ? m_LinearFogStart : kFogOffStart;
    const float end = on ? m_LinearFogEnd : kFogOffEnd;
    const float density = on ? m_FogDensity : 0.0f;
    SetBuiltinVector(*device, "orvane_FogStart", Vector4f(start, start, start, start));
    SetBuiltinVector(*device, "orvane_FogEnd", Vector4f(end, end, end, end));
    SetBuiltinVector(*device, "orvane_FogDensity", Vector4f(density, density, density, density));
    const ColorRGBA color = ToActiveColorSpace(m_FogColor);
    SetBuiltinVector(*device, "orvane_FogColor", Vector4f(color.r, color.g, color.b, color.a));
}

float RenderSettings::FogFactorExp2(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Squared exponential fog: 0 is clear and values near 1 are fully fogged. With density 0.01, a
    // distance of 100 gives x = 1 and a factor of 1 - 1/e, about 0.63. Only m_Fog is tested, so
    // the selected fog mode does not affect the result.
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

Texture* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie.Resolve())
        return cookie;
    // An ID of 0 means the built-in cookie has not been found yet. A table that is not filled, or
    // a failed lookup, leaves it at 0, so the next call tries again.
    if (m_BuiltinSpotCookie == 0) {
        BuiltinResourceTable& resources = BuiltinResourcesInstance();
        if (!resources.IsFilled())
            return nullptr;
        Object* soft = resources.Get(ClassIDs::Texture2D, kSoftCookieName);
        m_BuiltinSpotCookie = soft != nullptr ? soft->GetInstanceID() : 0;
    }
    // The cache keeps an instance ID instead of a pointer and resolves it on each call, so a
    // destroyed texture does not leave a dangling pointer behind.
    return PPtr<Texture>::Resolve(m_BuiltinSpotCookie);
}

void RenderSettings::SetAmbientLight(const ColorRGBA& color)
{
    m_AmbientLight = color;
    ApplyFog();
}

RenderSettings* CurrentRenderSettings()
{
    GameManager* manager = ManagerFromSlot(kRenderSettingsSlot);
    // The slot hands out a general GameManager, so the class is checked before the static_cast
    // relies on it.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::RenderSettings)
        return nullptr;
    return static_cast<RenderSettings*>(manager);
}

bool QualitySoftVegetation()
{
    // Without quality settings the answer is false.
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

void DeclareRenderSettingsClass()
{
    // The parent class is declared before the record that refers to it.
    Object::DeclareBaseClass(ClassIDs::LevelGameManager);
    Object::AddClassRecord(ClassIDs::RenderSettings, ClassIDs::LevelGameManager, "RenderSettings",
                           sizeof(RenderSettings), &ProduceObject<RenderSettings>, false);
}

void InitializeRenderSettingsClass()
{
    // The field renames are registered along with creating the light manager, which
    // CleanupRenderSettingsClass later destroys; the two calls form a pair.
    class_field_renames::RegisterRenderSettings();
    CreateLightManager();
}

void GraphicsInitializeRenderSettingsClass() { InitializeBuiltinTextures(); }

void CleanupRenderSettingsClass() { DestroyLightManager(); }
