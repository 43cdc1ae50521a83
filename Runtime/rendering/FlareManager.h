#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/InstanceID.h"

class Camera;
class Flare;
class Material;

// One flare source (a light with a flare or a LensFlare component).
struct FlareEntry {
    ColorRGBA color;
    Vector3f position;  // world position, or the world forward direction when directional
    InstanceID flare = 0;
    uint32_t layerBit = 0;
    uint32_t ignoreMask = 0;  // layers the occlusion ray and the visibility test ignore
    float brightness = 0.0f;
    float fadeSpeed = 0.0f;
    bool directional = false;
    bool inUse = false;
};

// The process's flare sources and, per camera that draws flares, one
// visibility in 0..1 per source, index for index. Visibilities fade towards
// whether the source is on screen and unoccluded; RenderFlares draws the
// visible ones over the current camera's image. Sources are never removed
// from the array: a freed entry is reused first. Main thread only.
class FlareManager {
public:
    // The manager, made on first use. While the flare material does not
    // exist, every call looks up "Hidden/Internal-Flare" and makes it.
    static FlareManager& Get();
    // The manager when it exists, else null: what giving entries back uses,
    // so that nothing is made again during shutdown.
    static FlareManager* Existing();

    // The first free entry (or a new one), in use, visibility 0 in every
    // camera.
    int AddFlare();
    // Overwrites the entry's fields (not "in use").
    void UpdateFlare(int index, const Flare* flare, const Vector3f& positionOrDirection, bool directional,
                     const ColorRGBA& color, uint32_t layerBit, uint32_t ignoreMask, float brightness,
                     float fadeSpeed);
    // Frees the entry.
    void RemoveFlare(int index);

    // Creates or restarts the camera's visibilities (all 0).
    void AddCamera(const Camera* camera);
    // Drops the camera's visibilities.
    void RemoveCamera(const Camera* camera);

    // Fades the current camera's visibilities one frame (fade speed x delta
    // time in, half as fast out; a step of 1 x fade speed outside play mode).
    void UpdateVisibility();
    // Updates the visibilities, then draws the visible flares of the current
    // camera in camera space, with the view matrix at identity.
    void RenderFlares();

    int GetEntryCount() const { return static_cast<int>(m_Flares.size()); }
    const FlareEntry& GetEntry(int index) const { return m_Flares[static_cast<size_t>(index)]; }
    // The camera's visibilities; null when it has none.
    const std::vector<float>* GetVisibilities(const Camera* camera) const;
    std::vector<float>* GetVisibilities(const Camera* camera);
    // Null while "Hidden/Internal-Flare" cannot be found.
    Material* GetMaterial() const;

private:
    FlareManager();
    // The target visibility of an entry seen from the camera.
    static float TargetVisibility(const FlareEntry& entry, const Camera& camera, const Vector3f& cameraPosition);
    void MakeMaterial();

    std::vector<FlareEntry> m_Flares;
    std::map<InstanceID, std::vector<float>> m_Visibilities;
    InstanceID m_Material = 0;
    int32_t m_FlareTextureProperty = 0;
};

// Clean-up: drops the manager (its material stays with the objects).
void DestroyFlareManager();
