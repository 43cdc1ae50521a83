/*
 * Implements the light component, the list of registered lights and the attenuation formulas.
 * Serialized settings are turned by Precalc into derived values (final colour, texture, keyword,
 * spot cone terms), and the rendering calls read those, so a change of setting has to be followed
 * by Precalc. The position and world-to-light matrix are cached from the transform, and a device
 * form of the light is built on demand and kept until invalidated. Being in the manager also ties
 * a light to its optional halo and flare entries, which are made, refreshed and dropped along with
 * its state.
 */
#include "Runtime/rendering/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorSpace.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/rendering/HaloManager.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/OrvanePropertySheet.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/Texture.h"

namespace {

constexpr int32_t kLightSettingMetaFlags = 0x800;
constexpr int32_t kLightmappedMetaFlags = 0x800000;
constexpr int32_t kLightCullingMaskMetaFlags = 0x400001;
// Upper limit that SetIntensity applies.
constexpr float kMaxIntensity = 8.0f;
constexpr float kLightPi = 3.1415927f;
// The value of GetActiveColorSpace for which Precalc converts the colour to linear.
constexpr int kLightLinearColorSpace = 1;
// Flares of lights are not hidden by colliders of layers 1 and 2.
constexpr uint32_t kLightFlareIgnoreMask = 6;
// Where the attenuation texture starts fading to zero, and over how much.

void HandleLightTransformChanged(Object* receiver, int32_t, MessagePayload&)
{
    // A receiver of another class gives null and is skipped.
    if (auto* light = dynamic_cast<Light*>(receiver))
        light->OnTransformChanged();
}

// Null when the light has no game object, so callers need a fallback.
Transform* LightTransformOf(const Light& light)
{
    GameObject* go = light.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// The world direction of the transform's local +z.
Vector3f ForwardOf(const Light& light)
{
    const Transform* transform = LightTransformOf(light);
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                : Vector3f(0.0f, 0.0f, 1.0f);
}

int32_t GlobalPropertyID(const char* name) { return ShaderPropertyID::FromName(name); }

// A point light projects a cube map; every other light a flat texture.
bool CookieFitsType(const Texture& cookie, int32_t type)
{
    // Both sides are booleans: a cube map on a point light and a flat texture on a spot light
    // pass, while a cube map on a spot light or a flat texture on a point light fails.
    return (cookie.GetClassID() == ClassIDs::Cubemap) == (type == kLightPoint);
}

LightManager* s_LightManager = nullptr;

}  // namespace

// Nested settings of the light, written in place where Light::TransferFields reaches m_Shadows;
// the order of the calls is the serialized order.
template <class TransferT>
void Light::ShadowSettings::Transfer(TransferT& transfer)
{
    transfer.Transfer(m_Type, "m_Type", kLightSettingMetaFlags);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_Softness, "m_Softness");
    transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
}

Light::Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // The list links nodes, not lights, so each node needs the way back to its owner before the
    // manager can walk it.
    m_ListNode.light = this;
    m_WorldToLightMatrix.MakeIdentity();
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
}

// The list holds bare pointers into the light, so a light still linked here would leave its
// neighbours pointing at freed memory. Unlinking a light that is in no list does nothing.
Light::~Light() { LightManager::RemoveLight(*this); }

ClassID Light::GetClassID() const { return ClassIDs::Light; }

// ---- Object operations ----

void Light::Reset()
{
    Behaviour::Reset();
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Lightmapping = kLightmappingAuto;
    // Cotangent and inverse cosine of 15 degrees, half of the 30 degree spot angle set above; they
    // must match it until Precalc runs again.
    m_CotanHalfSpotAngle = 3.7320507f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_RenderMode = kLightRenderAuto;
    m_DrawHalo = false;
    m_ActuallyLightmapped = false;
    m_Type = kLightPoint;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
}

// Brings loaded or edited values into range. The cookie is tested against the current type, so a
// type change can make a stored cookie invalid: it is dropped when its shape does not fit, and
// also when a spot light's cookie is not square.
void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (Texture* cookie = m_Cookie.Resolve()) {
        if (!CookieFitsType(*cookie, m_Type)) {
            m_Cookie = PPtr<Texture>();
        } else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight()) {
            ErrorString("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Range = std::max(m_Range, 0.0f);
    // At 0 degrees the cotangent in Precalc would divide by zero, and at 180 the cosine of the
    // half angle would reach 0; 1 to 179 keeps clear of both ends.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = std::clamp(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = std::clamp(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

void Light::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    GameObject* go = GetGameObjectPtr();
    // A light that is not active skips the cache here, since AddToManager fills it when the light
    // is registered.
    if ((mode & 1) == 0 && GetEnabled() && go != nullptr && go->IsActiveInHierarchy())
        RefreshTransformCache();
    // Settings may have changed as a whole, so the device form and the derived values are both
    // renewed.
    InvalidateDeviceLight();
    Precalc();
}

// One body for writing, reading and describing the fields. Its order is the data layout, so the
// type tree branch below must describe the culling mask at the same place where the other
// transfers handle it.
template <class TransferT>
void Light::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Type, "m_Type", kLightSettingMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kLightSettingMetaFlags);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", kLightSettingMetaFlags);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", kLightSettingMetaFlags);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", kLightSettingMetaFlags);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", kLightmappedMetaFlags);
    // Pads after the one-byte flags so that the flare reference starts on a 4-byte boundary.
    transfer.AlignTo4();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>) {
        // The mask's bits carry their own meta flags.
        transfer.OpenNode("m_CullingMask", BitField::GetTypeString(), &m_CullingMask, 0);
        transfer.SetNodeVersion(BitField::kTypeVersion);
        transfer.DeclareLeaf("m_Bits", "unsigned int", &m_CullingMask.m_Bits, kLightCullingMaskMetaFlags, 4);
        transfer.CloseNode();
    } else {
        transfer.Transfer(m_CullingMask, "m_CullingMask");
    }
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

void Light::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Light::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
    // The device form was built from the values just overwritten; the derived values follow when
    // OnAwake calls Precalc.
    InvalidateDeviceLight();
}

void Light::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    // Cookie and flare are the object references among the light's own fields, so nothing else
    // needs remapping.
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_Flare, "m_Flare");
}

void Light::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    // Set before the fields so that the version lands on the light's own node and not on one of
    // its children.
    transfer.SetNodeVersion(kTypeVersion);
    TransferFields(transfer);
}

void Light::AddToManager()
{
    // The cache comes first, so the light enters the list with a current position and matrix.
    RefreshTransformCache();
    if (LightManager* manager = GetLightManager())
        manager->AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

// Undoes AddToManager. The halo and flare managers may already be gone, so each is looked up
// again, and the handles are reset to their empty values (0 for halos, -1 for flares) whether or
// not an entry could be deleted.
void Light::RemoveFromManager()
{
    LightManager::RemoveLight(*this);
    if (m_HaloHandle != 0)
        if (HaloManager* halos = CurrentHaloManager())
            halos->DeleteHalo(m_HaloHandle);
    m_HaloHandle = 0;
    if (m_FlareHandle != -1)
        if (FlareManager* flares = FlareManager::Existing())
            flares->RemoveFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void Light::OnTransformChanged()
{
    // Outside the manager the cache may go stale, because AddToManager refreshes it on entry. The
    // device form is dropped in both cases, since it holds a position or direction.
    if (IsAddedToManager()) {
        RefreshTransformCache();
        Precalc();
    }
    InvalidateDeviceLight();
}

void Light::RefreshTransformCache()
{
    const Transform* transform = LightTransformOf(*this);
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // Built from position and rotation alone, so the scale of the transform does not affect light
    // space or the range.
    m_WorldToLightMatrix.ComposeInverseTR(position, rotation);
    m_WorldPosition = position;
}

// ---- Derived values ----

ColorRGBA Light::ComputeFinalColor(const ColorRGBA& color, float intensity, bool linear)
{
    ColorRGBA c = color;
    // Only the colour channels are converted; alpha goes through as it is. Intensity is applied
    // after the conversion, so it scales linear light: 0.5 at intensity 2 gives 1.0 without
    // conversion, and about 0.43 with it.
    if (linear)
        c = ColorRGBA(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
    return ColorRGBA(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity);
}

// Recomputes everything derived from the settings, then refreshes halo and flare. The flare must
// come after the final colour, which it reads. Textures are kept as instance IDs and resolved when
// they are used, so a destroyed texture leaves no dangling pointer here.
void Light::Precalc()
{
    Texture* cookie = GetUsableCookie();
    switch (m_Type) {
    case kLightPoint:
        // Without a cookie a point light still needs a texture, the built-in attenuation one.
        m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : BuiltinAttenuationTextureInstanceID();
        m_LightTextureKind = kLightTexturePoint;
        m_LightKeyword = cookie != nullptr ? kLightKeywordPointCookie : kLightKeywordPoint;
        break;
    case kLightDirectional:
        m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : 0;
        m_LightTextureKind = cookie != nullptr ? kLightTextureDirectionalCookie : kLightTextureDirectional;
        m_LightKeyword = cookie != nullptr ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
        break;
    case kLightSpot: {
        InstanceID texture = cookie != nullptr ? cookie->GetInstanceID() : 0;
        // A spot light without its own cookie takes the one from the render settings; 0 remains
        // when there is none either. The keyword is the same in each case, unlike for the other
        // types.
        if (texture == 0) {
            RenderSettings* settings = CurrentRenderSettings();
            Texture* spotCookie = settings != nullptr ? settings->GetSpotCookie() : nullptr;
            texture = spotCookie != nullptr ? spotCookie->GetInstanceID() : 0;
        }
        m_LightTexture = texture;
        m_LightTextureKind = kLightTextureSpot;
        m_LightKeyword = kLightKeywordSpot;
        break;
    }
    default:
        break;
    }
    m_FinalColor = ComputeFinalColor(m_Color, m_Intensity, GetActiveColorSpace() == kLightLinearColorSpace);
    // Half the angle in radians: 30 degrees gives about 0.2618, a cotangent of 3.732 and an
    // inverse cosine of 1.035.
    const float halfAngle = m_SpotAngle * 0.5f / 360.0f * 2.0f * kLightPi;
    m_CotanHalfSpotAngle = std::cos(halfAngle) / std::sin(halfAngle);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(halfAngle);
    UpdateHalo();
    UpdateFlare();
}

bool Light::IsEnabledAndActive() const
{
    GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActiveInHierarchy();
}

// Brings the halo entry in line with the current state: created when first wanted, rewritten on
// each call while wanted, deleted once the light is disabled, inactive or no longer draws a halo.
// Handle 0 means no entry.
void Light::UpdateHalo()
{
    HaloManager* halos = CurrentHaloManager();
    if (m_DrawHalo && IsEnabledAndActive() && halos != nullptr) {
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AddHalo();
        // AddHalo can fail to give an entry; the handle stays 0, so the next update tries again.
        if (m_HaloHandle == 0)
            return;
        const RenderSettings* settings = CurrentRenderSettings();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.0f;
        // The light's alpha is part of the scale, so it dims the colour channels too. Red 0.5 with
        // strength 0.5, intensity 2 and alpha 1 has scale 1 and becomes 0.5 * 255 + 0.5 = 128.
        const float scale = strength * m_Intensity * m_Color.a;
        auto toByte = [scale](float c) {
            const float value = c * scale;
            return static_cast<uint8_t>((value > 0.0f ? std::min(value, 1.0f) : 0.0f) * 255.0f + 0.5f);
        };
        const ColorRGBA32 color(toByte(m_Color.r), toByte(m_Color.g), toByte(m_Color.b), toByte(m_Color.a));
        const Transform* transform = LightTransformOf(*this);
        const Vector3f position = transform != nullptr ? transform->GetPosition() : m_WorldPosition;
        // GetGameObject can be used without a test because IsEnabledAndActive has found one. Size
        // follows the range: strength 0.5 and range 10 give 5.
        halos->UpdateHalo(m_HaloHandle, position, color, strength * m_Range, 1u << (GetGameObject().GetLayer() & 31));
    } else if (m_HaloHandle != 0) {
        if (halos != nullptr)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

// Follows the same pattern as UpdateHalo, with -1 as the empty handle and the flare asset as the
// switch. A directional light passes its direction in place of a position, and the colour is the
// final one, with intensity and colour space already applied.
void Light::UpdateFlare()
{
    Flare* flare = m_Flare.Resolve();
    if (flare != nullptr && IsEnabledAndActive()) {
        FlareManager& flares = FlareManager::Get();
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        const RenderSettings* settings = CurrentRenderSettings();
        const bool directional = m_Type == kLightDirectional;
        const Transform* transform = LightTransformOf(*this);
        const Vector3f position = directional ? ForwardOf(*this)
                                              : (transform != nullptr ? transform->GetPosition() : m_WorldPosition);
        flares.UpdateFlare(m_FlareHandle, flare, position, directional, m_FinalColor,
                           1u << (GetGameObject().GetLayer() & 31), kLightFlareIgnoreMask,
                           settings != nullptr ? settings->GetFlareStrength() : 1.0f,
                           settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f);
    } else if (m_FlareHandle != -1) {
        if (FlareManager* flares = FlareManager::Existing())
            flares->RemoveFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// ---- Parameters ----

void Light::SetType(LightType type)
{
    m_Type = type;
    InvalidateDeviceLight();
    Precalc();
}

void Light::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    InvalidateDeviceLight();
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    // Negative values become 0 and values above 8 become 8, before the final colour is computed
    // from them.
    m_Intensity = std::clamp(intensity, 0.0f, kMaxIntensity);
    InvalidateDeviceLight();
    Precalc();
}

void Light::SetRange(float range)
{
    m_Range = range;
    InvalidateDeviceLight();
    Precalc();
}

void Light::SetSpotAngle(float degrees)
{
    m_SpotAngle = degrees;
    InvalidateDeviceLight();
    Precalc();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    InvalidateDeviceLight();
    Precalc();
}

Texture* Light::GetCookie() const { return m_Cookie.Resolve(); }

// The stored cookie may not fit the type after SetType, so it is filtered here on each use and
// left stored; switching back makes it usable again, unless CheckConsistency has dropped it in
// between.
Texture* Light::GetUsableCookie() const
{
    Texture* cookie = m_Cookie.Resolve();
    return cookie != nullptr && CookieFitsType(*cookie, m_Type) ? cookie : nullptr;
}

void Light::SetCookie(Texture* cookie)
{
    m_Cookie = PPtr<Texture>(cookie);
    // The device form holds nothing of the cookie, so only the derived values need renewing.
    Precalc();
}

int Light::GetShadowResolution() const
{
    // -1 means the light has no resolution of its own and follows the current quality level; 0 is
    // returned when the quality settings are not loaded.
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
}

// Rejects ranges and angles near 0, for which the divisions by range in GetLightMatrix would give
// huge or infinite scales. Directional and area lights always pass.
bool Light::IsValidToRender() const
{
    switch (m_Type) {
    case kLightSpot:
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    case kLightPoint:
        return !(m_Range < 1e-8f);
    default:
        return true;
    }
}

// ---- Device set-up ----

void Light::GetDeviceLight(DeviceLight& light) const
{
    light.type = m_Type;
    light.color = m_FinalColor;
    light.range = m_Range;
    // Range 10 gives 25 / 100 = 0.25. A range of 0 gives 0 here and avoids the division.
    const float quadratic = m_Range != 0.0f ? 25.0f / (m_Range * m_Range) : 0.0f;
    switch (m_Type) {
    case kLightSpot: {
        const Vector3f forward = ForwardOf(*this);
        light.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        light.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        light.spotAngle = m_SpotAngle;
        light.quadAtten = quadratic;
        break;
    }
    case kLightDirectional: {
        const Vector3f forward = ForwardOf(*this);
        // The fourth component tells the two meanings apart: 0 for a direction, as here, and 1 for
        // a point in space.
        light.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        light.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        light.quadAtten = 0.0f;
        // -1 stands for a light without a cone.
        light.spotAngle = -1.0f;
        break;
    }
    case kLightPoint:
        light.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        light.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        light.quadAtten = quadratic;
        light.spotAngle = -1.0f;
        break;
    case kLightArea:
        break;
    default:
        ErrorString("Unsupported light type", GetInstanceID());
        break;
    }
}

void Light::SetupDeviceLight(int index, float multiplier)
{
    if (!m_DeviceLightValid) {
        GetDeviceLight(m_DeviceLight);
        m_DeviceLightValid = true;
    }
    // Scaled from the final colour and not from the cached one, so multipliers of successive calls
    // do not build up. Only red, green and blue are scaled; alpha stays as the device form has it.
    m_DeviceLight.color.r = m_FinalColor.r * multiplier;
    m_DeviceLight.color.g = m_FinalColor.g * multiplier;
    m_DeviceLight.color.b = m_FinalColor.b * multiplier;
    GfxVertexLight record;
    record.position = Vector3f(m_DeviceLight.position.x, m_DeviceLight.position.y, m_DeviceLight.position.z);
    record.spotDirection =
        Vector3f(m_DeviceLight.spotDirection.x, m_DeviceLight.spotDirection.y, m_DeviceLight.spotDirection.z);
    record.color = Vector4f(m_DeviceLight.color.r, m_DeviceLight.color.g, m_DeviceLight.color.b, m_DeviceLight.color.a);
    record.range = m_DeviceLight.range;
    record.quadAtten = m_DeviceLight.quadAtten;
    record.spotAngle = m_DeviceLight.spotAngle;
    record.type = m_DeviceLight.type;
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetLight(index, record);
}

void Light::SetLightColorAndTexture(float multiplier) const
{
    // The lookup by name runs once, on the first call; the index stays -1 if the name is not
    // found, and the colour is then not written.
    static const int kLightColorIndex = [] {
        int index = -1;
        FindBuiltinVectorParam("_LightColor0", &index);
        return index;
    }();
    GfxDevice* device = CurrentGfxDevice();
    if (kLightColorIndex >= 0 && device != nullptr)
        device->GetBuiltinParamValues().GetWritableVector(kLightColorIndex) =
            Vector4f(m_FinalColor.r * multiplier, m_FinalColor.g * multiplier, m_FinalColor.b * multiplier,
                     m_FinalColor.a * multiplier);
    // When the ID resolves to nothing, as for a directional light without a cookie, the global
    // sheet keeps the texture it had.
    if (Texture* texture = PPtr<Texture>::Resolve(m_LightTexture))
        Tintscript::GlobalShaderPropertySheet().SetTexture(GlobalPropertyID("_LightTexture0"), texture);
}

void Light::SetLightKeyword() const
{
    KeywordSet& keywords = Tintscript::CurrentKeywordSet();
    // The light keywords exclude each other, so those of the light drawn before are cleared first;
    // keywords outside this range are kept.
    for (int id = 0; id < kLightKeywordCount; ++id)
        keywords &= ~KeywordBit(id);
    keywords |= KeywordBit(m_LightKeyword);
}

// Builds the matrix from world space to the light texture's space, by the kind that Precalc chose.
// The world-to-light matrix is multiplied in last, so it acts on a point first. A directional
// light without a cookie has no such space, and out is left unchanged.
void Light::GetLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    switch (m_LightTextureKind) {
    case kLightTextureDirectionalCookie: {
        // The cookie covers its size, centred on the light: with size 10, a light-space x of 5
        // maps to 5 / 10 + 0.5 = 1, and -5 maps to 0. Depth is scaled to 0, as the projection does
        // not depend on it.
        const float scale = 1.0f / m_CookieSize;
        Matrix4x4f m;
        m.MakeTranslation(Vector3f(0.5f, 0.5f, 0.0f));
        m.ScaleAxes(Vector3f(scale, scale, 0.0f));
        m *= worldToLight;
        out = m;
        break;
    }
    case kLightTexturePoint: {
        // Light-space offsets become fractions of the range, so a point 10 units away at range 10
        // has length 1.
        const float scale = 1.0f / m_Range;
        Matrix4x4f m;
        m.MakeScale(Vector3f(scale, scale, scale));
        m *= worldToLight;
        out = m;
        break;
    }
    case kLightTextureSpot: {
        const float scale = 1.0f / m_Range;
        Matrix4x4f m;
        m.MakeIdentity();
        // Puts depth into the fourth component, so that dividing by it narrows the projection to
        // the cone. At 30 degrees the factor is 2 / 3.732 = 0.536. It needs the cotangent from
        // Precalc.
        m.Get(3, 2) = 2.0f / m_CotanHalfSpotAngle;
        m.Get(3, 3) = 0.0f;
        m.ScaleAxes(Vector3f(scale, scale, scale));
        m *= worldToLight;
        out = m;
        break;
    }
    default:
        break;
    }
}

// ---- LightManager ----

LightManager::LightManager()
{
    // The head is a sentinel in a ring: an empty list points at itself, so linking and unlinking
    // need no case for the first or last light.
    m_Head.previous = &m_Head;
    m_Head.next = &m_Head;
}

LightManager::~LightManager()
{
    // Unlinks the lights without deleting them, as they belong to others. Each removal moves the
    // head on, which ends the loop.
    while (m_Head.next != &m_Head)
        RemoveLight(*m_Head.next->light);
}

void LightManager::AddLight(Light& light)
{
    LightListNode& node = light.m_ListNode;
    // Must come before the tail is read: if this light is the tail already, the tail changes.
    // Adding a light twice therefore moves it to the end and does not link it twice.
    RemoveLight(light);
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
}

// Needs only the node's neighbours and no manager object, so a light can call it after the manager
// is gone. Clearing both pointers marks the node as free, which makes a second removal harmless.
void LightManager::RemoveLight(Light& light)
{
    LightListNode& node = light.m_ListNode;
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = node.next = nullptr;
}

std::vector<Light*> LightManager::GetLights(LightType type, int layer) const
{
    // The layer wraps into 0 to 31, so 35 tests bit 3. The result keeps the order in which the
    // lights were added.
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) % 32u);
    std::vector<Light*> lights;
    for (const LightListNode* node = m_Head.next; node != &m_Head; node = node->next)
        if (node->light->GetType() == type && (node->light->GetCullingMask() & bit) != 0)
            lights.push_back(node->light);
    return lights;
}

std::vector<Light*> LightManager::GetAllLights() const
{
    // A copy of the pointers, so the caller can add or remove lights while going through it.
    std::vector<Light*> lights;
    for (const LightListNode* node = m_Head.next; node != &m_Head; node = node->next)
        lights.push_back(node->light);
    return lights;
}

LightManager* GetLightManager() { return s_LightManager; }

void CreateLightManager()
{
    if (s_LightManager == nullptr)
        s_LightManager = new LightManager();
}

void DestroyLightManager()
{
    // Deleting null does nothing, so this may run without a manager; the cleared pointer lets
    // CreateLightManager build a new one.
    delete s_LightManager;
    s_LightManager = nullptr;
}

// ---- Attenuation ----

namespace LightAttenuation {

void Quadratic(float range, float& quadratic, float& constant)
{
    // The same factor as in GetDeviceLight: range 10 gives 0.25.
    quadratic = 25.0f / (range * range);
    constant = 25.0f;
}

float AtDistanceSquared(const Light& light, float distanceSquared)
{
    const float range = light.GetRange();
    // At range 10 a squared distance of 4 gives 1 / (1 + 1) = 0.5, and at the full range it is 1 /
    // 26, about 0.04, so the curve does not reach 0 there.
    return 1.0f / (1.0f + 25.0f * distanceSquared / (range * range));
}


}  // namespace LightAttenuation

void DeclareLightClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Light, ClassIDs::Behaviour, "Light", sizeof(Light), &ProduceObject<Light>, false,
    ComponentCallbackTraitsOf<Light>());
}

void InitializeLightClass()
{
    // Without this handler a moved transform would leave the cached position, matrix and device
    // form behind.
    RegisterMessageHandler(ClassIDs::Light, kOnTransformChanged, &HandleLightTransformChanged, kPayloadInt);
}
