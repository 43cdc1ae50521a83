#pragma once

#include <cstdint>

#include "Runtime/core/managers/LevelGameManager.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/objects/PPtr.h"

class Material;
class Texture;
class Texture2D;

// The scene's global look (ClassID 104, manager slot 18): fog, ambient light,
// the skybox material, halo and lens-flare strengths, the default spot-light
// cookie and the halo falloff texture. Fog and the light textures reach the
// device and the global shader properties when it wakes; the render loops call
// ApplyAmbient for every camera. Main thread only.
class RenderSettings : public LevelGameManager {
public:
    // Fog modes.
    enum FogMode : int32_t { kFogOff = 0, kFogLinear = 1, kFogExp = 2, kFogExp2 = 3 };

    RenderSettings(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void Reset() override;
    // "m_FogDensity" and "m_HaloStrength" clamped to [0, 1].
    void CheckConsistency() override;
    // Binds "_LightTextureB0" (the attenuation texture), applies fog, binds
    // "_HaloFalloff" ("m_HaloTexture" or the built-in falloff), turns off the
    // fixed-function lights and, unless bit 0 of the mode is set, refreshes
    // every loaded light.
    void OnAwake(int32_t mode) override;
    // The 13 fields in file order; the reference remap visits the skybox
    // material, the halo texture and the spot cookie.
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The device's fixed-function ambient: the ambient light (linearised in
    // linear colour space) x 0.5, alpha included.
    void ApplyAmbient() const;
    // The scene fog mode ("m_FogMode" with fog on, else 0), the device's
    // "orvane_FogStart", "orvane_FogEnd", "orvane_FogDensity" (10000, 20000, 0
    // with fog off) and "orvane_FogColor" (always).
    void ApplyFog() const;
    // 0 with fog off, else 1 - e^(-(density x distance)^2) in any fog mode.
    float FogFactorExp2(float distance) const;
    // "m_SpotCookie", else the built-in "Soft.psd"; null when neither exists.
    Texture* GetSpotCookie() const;

    ColorRGBA GetAmbientLight() const { return m_AmbientLight; }
    // Stores the ambient and applies fog; the device sees it at the next
    // ApplyAmbient.
    void SetAmbientLight(const ColorRGBA& color);
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength) { m_FlareStrength = strength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetFlareFadeSpeed(float speed) { m_FlareFadeSpeed = speed; }
    bool GetFog() const { return m_Fog; }
    void SetFog(bool fog) { m_Fog = fog; }
    int32_t GetFogMode() const { return m_FogMode; }
    void SetFogMode(int32_t mode) { m_FogMode = mode; }
    ColorRGBA GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBA& color) { m_FogColor = color; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float start) { m_LinearFogStart = start; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogEnd(float end) { m_LinearFogEnd = end; }
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density) { m_FogDensity = density; }
    PPtr<Texture2D> GetSpotCookieField() const { return m_SpotCookie; }
    void SetSpotCookie(PPtr<Texture2D> cookie) { m_SpotCookie = cookie; }
    PPtr<Texture2D> GetHaloTexture() const { return m_HaloTexture; }
    void SetHaloTexture(PPtr<Texture2D> texture) { m_HaloTexture = texture; }
    PPtr<Material> GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    void SetSkyboxMaterial(PPtr<Material> material) { m_SkyboxMaterial = material; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    ColorRGBA m_AmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int32_t m_FogMode = kFogExp2;
    ColorRGBA m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
    // The built-in spot cookie once looked up.
    mutable InstanceID m_BuiltinSpotCookie = 0;
};

// The render settings of the loaded scene (manager slot 18), or null.
RenderSettings* CurrentRenderSettings();

// Whether the current quality level asks for soft vegetation (false without
// quality settings).
bool QualitySoftVegetation();

// Register callback: ("RenderSettings", 104, base LevelGameManager).
void DeclareRenderSettingsClass();
// Initialise callback: the "m_Ambient" rename and the LightManager list.
void InitializeRenderSettingsClass();
// Clean-up callback: destroys the LightManager list.
// Graphics initialisation: makes and binds the engine's built-in textures.
void GraphicsInitializeRenderSettingsClass();
void CleanupRenderSettingsClass();
