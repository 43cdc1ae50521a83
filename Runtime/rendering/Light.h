#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/BitField.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/LightAttenuation.h"
#include "Runtime/rendering/Flare.h"
#include "Runtime/scene/Behaviour.h"

class Light;
class Texture;

// A link of the LightManager's circular list; both links are null while the
// light is not listed.
struct LightListNode {
    LightListNode* previous = nullptr;
    LightListNode* next = nullptr;
    Light* light = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

enum LightType : int32_t { kLightSpot = 0, kLightDirectional = 1, kLightPoint = 2, kLightArea = 3 };
enum LightRenderMode : int32_t { kLightRenderAuto = 0, kLightRenderImportant = 1, kLightRenderNotImportant = 2 };
enum LightmappingMode : int32_t { kLightmappingRealtimeOnly = 0, kLightmappingAuto = 1, kLightmappingBakedOnly = 2 };

// How the light texture is projected, which picks the form of the light matrix.
enum LightTextureKind : int32_t {
    kLightTextureSpot = 0,
    kLightTexturePoint = 1,
    kLightTextureDirectionalCookie = 2,
    kLightTextureDirectional = 3,
};

// The light keywords: the first five ids of the shader keyword registry.
enum LightKeyword : int32_t {
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
    kLightKeywordCount = 5,
};

// The record a light hands to the device for fixed-function lighting.
struct DeviceLight {
    Vector4f position{0.0f, 0.0f, 0.0f, 1.0f};  // a directional light's direction, w 0
    Vector4f spotDirection{0.0f, 0.0f, 1.0f, 1.0f};
    ColorRGBA color{0.0f, 0.0f, 0.0f, 1.0f};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f;  // -1: no cone
    int32_t type = kLightDirectional;
};

// A light source (ClassID 108, base Behaviour). It keeps the serialized light
// parameters and derives what the render loops read every frame: the final
// colour (colour, linearised in linear colour space, times the intensity), the
// spot cone terms, the light texture with its projection kind and keyword, the
// world-to-light matrix and position. While enabled on an active game object
// it is in the LightManager list, in the order lights were added.
// Main thread only.
class Light : public Behaviour {
public:
    static constexpr int32_t kTypeVersion = 3;

    // "m_Shadows": six 4-byte fields.
    struct ShadowSettings {
        static constexpr const char* kTypeName = "ShadowSettings";
        static const char* GetTypeString() { return kTypeName; }
        template <class TransferT>
        void Transfer(TransferT& transfer);

        int32_t m_Type = 0;         // 0 none, 1 hard, 2 soft
        int32_t m_Resolution = -1;  // -1: the quality level's
        float m_Strength = 1.0f;
        float m_Bias = 0.05f;
        float m_Softness = 4.0f;
        float m_SoftnessFade = 1.0f;
    };

    Light(MemoryLabel label, ObjectCreationMode mode);
    // Both unlink the light from the list first.
    ~Light() override;

    // ---- Object operations ----

    // The Behaviour handling; then, unless bit 0 of the mode is set and when
    // enabled and active, the transform cache is refreshed. The cached device
    // record is dropped and the derived values recomputed.
    void OnAwake(int32_t mode) override;
    // Clears a cookie of the wrong kind (a point light's must be a cube map,
    // no other light's may be one), logs and clears a non-square spot cookie,
    // clamps range, cookie size >= 0, spot angle to [1, 179], shadow bias to
    // [0, 10], softness to [1, 8] and softness fade to [0.1, 5].
    void CheckConsistency() override;
    void Reset() override;
    ClassID GetClassID() const override;
    // Behaviour fields, then the 14 light fields (version 3); the reference
    // remap visits "m_Cookie" and "m_Flare".
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Refreshes the transform cache and appends the light to the list.
    void AddToManager() override;
    void RemoveFromManager() override;
    // "OnTransformChanged": while listed, the transform cache and derived
    // values are refreshed; the cached device record is dropped always.
    void OnTransformChanged();

    // ---- Derived values ----

    // Recomputes the light texture, kind and keyword, the final colour and
    // the spot terms; then refreshes halo and flare.
    void Precalc();
    // While "m_DrawHalo" is set and the light enabled on an active game
    // object: holds a HaloManager entry at the light's position, sized halo
    // strength x range, coloured by the colour x (halo strength x intensity x
    // alpha). Otherwise gives its entry back.
    void UpdateHalo();
    // While "m_Flare" resolves and the light is enabled on an active game
    // object: holds a FlareManager entry (a directional light's by its
    // forward direction) with the final colour, ignore mask 6 and the scene's
    // flare strength and fade speed. Otherwise frees its entry.
    void UpdateFlare();
    // The final colour of a colour at an intensity, linearising r, g and b
    // first when `linear`.
    static ColorRGBA ComputeFinalColor(const ColorRGBA& color, float intensity, bool linear);

    // ---- Parameters ----

    LightType GetType() const { return static_cast<LightType>(m_Type); }
    void SetType(LightType type);
    ColorRGBA GetColor() const { return m_Color; }
    // Stores the colour; drops the cached device record and recomputes.
    void SetColor(const ColorRGBA& color);
    float GetIntensity() const { return m_Intensity; }
    // Stores the intensity clamped to [0, 8]; drops the cached device record
    // and recomputes.
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float degrees);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    // The cookie when its kind fits the light's type: a cube map for a point
    // light, a flat texture for any other; null otherwise. A cookie that does
    // not fit (set before the type changed, say) is kept until the
    // consistency check drops it, and the light lights as if it had none.
    Texture* GetUsableCookie() const;
    PPtr<Flare> GetFlare() const { return m_Flare; }
    void SetFlare(PPtr<Flare> flare) { m_Flare = flare; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw) { m_DrawHalo = draw; }
    LightRenderMode GetRenderMode() const { return static_cast<LightRenderMode>(m_RenderMode); }
    void SetRenderMode(LightRenderMode mode) { m_RenderMode = mode; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    LightmappingMode GetLightmappingMode() const { return static_cast<LightmappingMode>(m_Lightmapping); }
    void SetLightmappingMode(LightmappingMode mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool lightmapped) { m_ActuallyLightmapped = lightmapped; }

    // Read when shadows are rendered; writing needs no notification.
    ShadowSettings& GetShadows() { return m_Shadows; }
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    // "m_Resolution", or the current quality level's "shadowResolution" for -1
    // (0 when no quality settings are loaded).
    int GetShadowResolution() const;

    ColorRGBA GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    InstanceID GetLightTexture() const { return m_LightTexture; }
    LightTextureKind GetLightTextureKind() const { return static_cast<LightTextureKind>(m_LightTextureKind); }
    LightKeyword GetLightKeyword() const { return static_cast<LightKeyword>(m_LightKeyword); }
    const Matrix4x4f& GetWorldToLightMatrix() const { return m_WorldToLightMatrix; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    // A spot light needs range and angle of at least 0.001, a point light a
    // range not below 1e-8; directional and area lights are always valid.
    bool IsValidToRender() const;

    // ---- Device set-up ----

    // A record from the current state; an area light (or an unknown type,
    // which logs "Unsupported light type") keeps the record's position,
    // direction, attenuation and angle.
    void GetDeviceLight(DeviceLight& light) const;
    // Fixed-function light number `index`, its colour's r, g, b times
    // `multiplier`.
    void SetupDeviceLight(int index, float multiplier);
    // "_LightColor0" = final colour x multiplier; binds the light texture to
    // "_LightTexture0" in the global sheet when it resolves.
    void SetLightColorAndTexture(float multiplier) const;
    // Turns off the five light keywords and turns on this light's.
    void SetLightKeyword() const;
    // The light matrix for the light texture kind from a world-to-light
    // matrix; nothing is written for a directional light without cookie.
    void GetLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;

    const LightListNode& GetListNode() const { return m_ListNode; }

private:
    friend class LightManager;
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void RefreshTransformCache();
    bool IsEnabledAndActive() const;
    void InvalidateDeviceLight() { m_DeviceLightValid = false; }

    LightListNode m_ListNode;
    Matrix4x4f m_WorldToLightMatrix;
    Vector3f m_WorldPosition;
    ShadowSettings m_Shadows;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA m_FinalColor{1.0f, 1.0f, 1.0f, 1.0f};
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    BitField m_CullingMask;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 3.7320507f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    int32_t m_RenderMode = kLightRenderAuto;
    int32_t m_Lightmapping = kLightmappingAuto;
    int32_t m_Type = kLightPoint;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    InstanceID m_LightTexture = 0;
    int32_t m_LightTextureKind = kLightTexturePoint;
    int32_t m_LightKeyword = kLightKeywordDirectional;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    DeviceLight m_DeviceLight;
    bool m_DeviceLightValid = false;
};

// The process-wide list of the lights added to their manager, in insertion
// order. Created and destroyed by the RenderSettings class callbacks;
// destroying it unlinks every light.
class LightManager {
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Unlinks the light if linked, then appends it.
    void AddLight(Light& light);
    // Unlinks the light; an unlisted light is left alone.
    static void RemoveLight(Light& light);
    // The listed lights of a type whose culling mask has bit (layer mod 32).
    std::vector<Light*> GetLights(LightType type, int layer) const;
    // The listed lights in order.
    std::vector<Light*> GetAllLights() const;
    // Iteration: for (n = Head().next; n != &Head(); n = n->next) n->light.
    const LightListNode& Head() const { return m_Head; }

private:
    LightListNode m_Head;
};

// The list, or null outside the RenderSettings class callbacks' span.
LightManager* GetLightManager();
void CreateLightManager();
void DestroyLightManager();

// Attenuation of point and spot lights; x is the squared distance as a
// fraction of the squared range.
namespace LightAttenuation {
// (25 / range^2, 25).
void Quadratic(float range, float& quadratic, float& constant);
// 1 / (1 + 25 d^2 / range^2).
float AtDistanceSquared(const Light& light, float distanceSquared);
}  // namespace LightAttenuation

// Register callback: ("Light", 108, base Behaviour).
void DeclareLightClass();
// Initialise callback: the "OnTransformChanged" handler.
void InitializeLightClass();
