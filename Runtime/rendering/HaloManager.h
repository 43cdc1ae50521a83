#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/managers/LevelGameManager.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/rendering/CameraRegistry.h"

class Camera;
class Material;

// The halos of the loaded scene (ClassID 127, manager slot 19): glowing
// camera-facing squares around points in the world, placed by Halo
// components and by lights that draw a halo. All of a camera's halos are
// written in view space into one strip of the device's streaming buffer and
// drawn with one call, as the camera registry's renderable at queue 3000.
// Main thread only.
class HaloManager : public LevelGameManager, public CameraRenderable {
public:
    static constexpr int kRenderQueue = 3000;
    // 3120 x 21 vertices stay below 65536.
    static constexpr int kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    struct Entry {
        Vector3f position;
        ColorRGBA32 color;
        float size;  // half the side of the square, world units
        int handle;
        uint32_t layerMask;
    };

    HaloManager(MemoryLabel label, ObjectCreationMode mode);
    // Leaves the camera registry.
    ~HaloManager() override;

    ClassID GetClassID() const override;
    // Joins the camera registry's renderables at queue 3000 (once).
    void OnAwake(int32_t mode) override;

    // A new entry at the origin, black, size 1, layer mask 1; its handle is
    // the last entry's + 1 (1 for an empty list).
    int AddHalo();
    // Overwrites the entry of the handle; an unknown handle changes nothing.
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);
    // Removes the first entry of the handle, keeping the others' order.
    void DeleteHalo(int handle);

    // Draws the halos for the registry's current camera: nothing without
    // entries, without the halo material or with a replacement shader; only
    // the first kMaxHalos entries.
    void RenderHalos();
    void RenderRenderable(int queue) override;

    const std::vector<Entry>& GetHalos() const { return m_Halos; }

    // The 8-bit colour of a halo at view depth z (negative in front of the
    // camera) and half-size `size`: unchanged from 2 sizes away, faded towards
    // black closer in.
    static ColorRGBA32 FadedColor(ColorRGBA32 color, float z, float size);

private:
    // Writes the 21 strip vertices of one halo; returns the end of them.
    static uint8_t* WriteHalo(uint8_t* out, const Vector3f& p, float size, ColorRGBA32 color);

    std::vector<Entry> m_Halos;
    CameraRegistry* m_Registry = nullptr;
};

// The halo manager of the loaded scene (manager slot 19), or null.
HaloManager* CurrentHaloManager();

// The material of the built-in "Hidden/Internal-Halo" shader (hide flags 13),
// made on first use and kept; null while that shader cannot be found.
Material* GetHaloMaterial();

// Register callback: ("HaloManager", 127, base LevelGameManager).
void DeclareHaloManagerClass();
