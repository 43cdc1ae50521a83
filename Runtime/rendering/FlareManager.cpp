/*
 * Tracks flare sources, fades each one in or out per camera and draws those with some visibility
 * left. A source's slot index also indexes every camera's visibility list, so the lists must keep
 * the length of the slot array. Owners take a slot, fill it through UpdateFlare and later free it.
 * Drawing first moves the current camera's values towards what a viewport test and a ray cast
 * report, then renders in camera space. A camera without a list draws no flares.
 */
#include "Runtime/rendering/FlareManager.h"

#include <cmath>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/physics/IRaycast.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/Flare.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture.h"

namespace {

constexpr uint32_t kFlareMaterialHideFlags = 13;
// A directional source has no distance of its own, so its occlusion ray gets this fixed length.
constexpr float kDirectionalRayLength = 10000.0f;

// Created by the first Get and deleted by DestroyFlareManager, after which Get would build a new
// one.
FlareManager* s_FlareManager = nullptr;

Camera* FlareCurrentCamera()
{
    CameraRegistry* registry = CurrentCameraRegistry();
    return registry != nullptr ? registry->GetCurrentCamera() : nullptr;
}

Vector3f FlareCameraPosition(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f();
}

// The frame's delta time in play mode, else 1.
float FrameStepTime()
{
    // With a step time of 1 a flare moves by its whole fadeSpeed per update; at fadeSpeed 3 it is
    // fully visible after one.
    if (!IsPlayModeActive() || !HasManagerInSlot(kTimeManagerSlot))
        return 1.0f;
    return TimeManagerInstance().GetDeltaTime();
}

bool StrictlyInsideViewport(const Vector3f& point)
{
    // All four borders are excluded, and a not-a-number coordinate fails too.
    return point.x > 0.0f && point.x < 1.0f && point.y > 0.0f && point.y < 1.0f;
}

}  // namespace

FlareManager::FlareManager() : m_FlareTextureProperty(ShaderPropertyID::FromName("_FlareTexture")) {}

FlareManager& FlareManager::Get()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = new FlareManager();
    // Checked on each call, so a material that could not be made earlier, or has since been
    // destroyed, is tried again.
    if (s_FlareManager->GetMaterial() == nullptr)
        s_FlareManager->MakeMaterial();
    return *s_FlareManager;
}

FlareManager* FlareManager::Existing() { return s_FlareManager; }

void DestroyFlareManager()
{
    delete s_FlareManager;
    s_FlareManager = nullptr;
}

void FlareManager::MakeMaterial()
{
    ScriptMapper* mapper = CurrentScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Flare") : nullptr;
    if (shader == nullptr)
        return;
    Material* material = Material::NewFromShader(shader, kFlareMaterialHideFlags);
    // Held by instance ID rather than pointer, so GetMaterial resolves it anew each time; 0 means
    // none.
    m_Material = material != nullptr ? material->GetInstanceID() : 0;
}

Material* FlareManager::GetMaterial() const { return PPtr<Material>(m_Material).Resolve(); }

// Reuses the first free slot before growing: with slots 0 to 2 and slot 1 free it returns 1, and
// the next call returns 3. The new source starts at visibility 0 for every camera, so it fades in
// and does not inherit the former owner's value. A reused slot keeps its other old fields until
// UpdateFlare.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i) {
        if (m_Flares[i].inUse)
            continue;
        m_Flares[i].inUse = true;
        for (auto& [camera, visibilities] : m_Visibilities)
            visibilities[i] = 0.0f;
        return static_cast<int>(i);
    }
    FlareEntry entry;
    entry.inUse = true;
    m_Flares.push_back(entry);
    // Keeps each list as long as m_Flares, which UpdateVisibility and RenderFlares index without a
    // check.
    for (auto& [camera, visibilities] : m_Visibilities)
        visibilities.push_back(0.0f);
    return static_cast<int>(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int index, const Flare* flare, const Vector3f& positionOrDirection, bool directional,
                               const ColorRGBA& color, uint32_t layerBit, uint32_t ignoreMask, float brightness,
                               float fadeSpeed)
{
    if (index < 0 || index >= GetEntryCount())
        return;
    FlareEntry& entry = m_Flares[static_cast<size_t>(index)];
    entry.color = color;
    entry.position = positionOrDirection;
    // Only the ID is kept; RenderFlares resolves it when drawing.
    entry.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.layerBit = layerBit;
    entry.ignoreMask = ignoreMask;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
    entry.directional = directional;
}

void FlareManager::RemoveFlare(int index)
{
    // The entry is not erased, since that would shift the indices other owners hold.
    if (index >= 0 && index < GetEntryCount())
        m_Flares[static_cast<size_t>(index)].inUse = false;
}

void FlareManager::AddCamera(const Camera* camera)
{
    // Adding a camera again restarts its fades from 0. A null camera uses key 0.
    std::vector<float>& visibilities = m_Visibilities[camera != nullptr ? camera->GetInstanceID() : 0];
    visibilities.clear();
    visibilities.resize(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera* camera)
{
    m_Visibilities.erase(camera != nullptr ? camera->GetInstanceID() : 0);
}

const std::vector<float>* FlareManager::GetVisibilities(const Camera* camera) const
{
    auto found = m_Visibilities.find(camera != nullptr ? camera->GetInstanceID() : 0);
    return found != m_Visibilities.end() ? &found->second : nullptr;
}

std::vector<float>* FlareManager::GetVisibilities(const Camera* camera)
{
    auto found = m_Visibilities.find(camera != nullptr ? camera->GetInstanceID() : 0);
    return found != m_Visibilities.end() ? &found->second : nullptr;
}

// The result is either 0 or 1; the gradual change comes from UpdateVisibility. The cheaper
// viewport test runs first and spares the ray cast for sources off screen.
float FlareManager::TargetVisibility(const FlareEntry& entry, const Camera& camera, const Vector3f& cameraPosition)
{
    Vector3f direction;
    float length;
    if (entry.directional) {
        if (!StrictlyInsideViewport(camera.WorldToViewportPoint(cameraPosition + entry.position)))
            return 0.0f;
        // The ray runs against the stored direction, as the draw point in RenderFlares does.
        direction = -entry.position;
        length = kDirectionalRayLength;
    } else {
        const Vector3f viewport = camera.WorldToViewportPoint(entry.position);
        if (!(viewport.z < camera.GetFar()) || !StrictlyInsideViewport(viewport))
            return 0.0f;
        const Vector3f offset = entry.position - cameraPosition;
        length = Magnitude(offset);
        // A source exactly at the camera would divide by zero; with length 0 the substitute
        // direction hardly matters.
        direction = length > 0.0f ? offset / length : Vector3f(0.0f, 0.0f, 1.0f);
    }
    IRaycast* raycast = RaycastInterface();
    // Without a ray cast service nothing can block a source.
    if (raycast == nullptr)
        return 1.0f;
    RaycastServiceHit hit{};
    // Layers in ignoreMask do not block the ray; a hit on another layer hides the source entirely.
    return raycast->Raycast(Ray(cameraPosition, direction), length, ~entry.ignoreMask, hit) ? 0.0f : 1.0f;
}

void FlareManager::UpdateVisibility()
{
    Camera* camera = FlareCurrentCamera();
    std::vector<float>* visibilities = camera != nullptr ? GetVisibilities(camera) : nullptr;
    if (visibilities == nullptr)
        return;
    const float stepTime = FrameStepTime();
    const Vector3f cameraPosition = FlareCameraPosition(*camera);
    for (size_t i = 0; i < m_Flares.size(); ++i) {
        const FlareEntry& entry = m_Flares[i];
        // A source on a layer it ignores keeps its value.
        if (!entry.inUse || (entry.layerBit & ~entry.ignoreMask) == 0)
            continue;
        // Flares rise by a full step and fall by half of one, within 0 to 1. With fadeSpeed 3 and
        // 0.02 s the step is 0.06: a hidden flare goes from 0 to 0.06, a visible one from 1 to
        // 0.97.
        const float step = entry.fadeSpeed * stepTime;
        const float target = TargetVisibility(entry, *camera, cameraPosition);
        float& value = (*visibilities)[i];
        if (target > value)
            value = std::min(value + step, 1.0f);
        else if (target < value)
            value = std::max(value - step * 0.5f, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    Material* material = GetMaterial();
    Shader* shader = material != nullptr ? material->ShaderOrDefault() : nullptr;
    Camera* camera = FlareCurrentCamera();
    GfxDevice* device = CurrentGfxDevice();
    if (shader == nullptr || camera == nullptr || device == nullptr)
        return;
    const float nearClip = camera->GetNear();
    UpdateVisibility();
    const std::vector<float>* visibilities = GetVisibilities(camera);
    if (visibilities == nullptr)
        return;

    // Both matrices are put back at the end, and nothing returns in between, so later drawing
    // finds the device's matrices as they were.
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    Matrix4x4f identity;
    identity.MakeIdentity();
    device->SetViewMatrix(identity);

    // Taken from the camera because the device now holds the identity. Points are transformed here
    // once; leaving the view on the device would apply it twice.
    const Matrix4x4f& view = camera->ViewMatrix();
    const int subShader = shader->GetActiveSubShaderIndex();
    InstanceID lastTexture = 0;
    const ChannelAssigns* channels = nullptr;
    for (size_t i = 0; i < m_Flares.size(); ++i) {
        const FlareEntry& entry = m_Flares[i];
        const float visibility = (*visibilities)[i];
        // Hidden flares are not resolved at all, and a flare asset that no longer exists is
        // skipped.
        Flare* flare = entry.inUse && visibility > 0.0f ? PPtr<Flare>(entry.flare).Resolve() : nullptr;
        if (flare == nullptr)
            continue;
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // A directional source goes at twice the near distance, clear of the near plane: near 0.3
        // and a unit direction give 0.6. Quad size scales with depth, so this choice does not
        // alter it on screen.
        const Vector3f point = entry.directional ? -view.MultiplyVector3(entry.position * (2.0f * nearClip))
                                                 : view.MultiplyPoint3(entry.position);
        // Flares sharing a texture share one pass set-up.
        if (texture->GetInstanceID() != lastTexture) {
            // Set before the pass is applied, so that the pass picks up this texture.
            Tintscript::GlobalShaderPropertySheet().SetTexture(m_FlareTextureProperty, texture);
            channels = material->ApplyPassWithShader(0, shader, subShader);
            lastTexture = texture->GetInstanceID();
        }
        // If the pass gave no channels, later flares in a row with the same texture are skipped
        // too.
        if (channels != nullptr)
            flare->Render(point, entry.color, *channels, visibility * entry.brightness);
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}
