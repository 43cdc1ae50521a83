#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// A live reflection on a car's paint: a hidden camera at the car renders the
// surroundings into a cube map, set as the reflection texture of every shared
// material of the car body's renderer that has that property (so every object
// painted with those materials reflects too). Start renders all six faces;
// afterwards every frame renders all six, or with oneFacePerFrame one face in
// turn (face frame count mod 6). Disabling destroys the cube map; the next
// update makes a new one.
//
// Errors: without a renderer on the game object the update raises
// "System"."NullReferenceException" and renders nothing.
class CarRealtimeReflection : public OrvaneEngine::ScriptBehaviour {
public:
    // The reflection camera's game object.
    static constexpr const char* kCameraObjectName = "Reflection camera";
    // The material property that takes the cube map.
    static constexpr const char* kReflectionProperty = "_Cube";
    static constexpr int32_t kAllFaces = 63;

    // Pixels along each edge of every face.
    int32_t cubemapSize = 128;
    bool oneFacePerFrame = false;
    // When set, the camera stands beside it, at its local position.
    OrvaneEngine::GameObject* anchor = nullptr;
    OrvaneEngine::LayerMask cullingMask;
    float farClip = 250.0f;
    OrvaneEngine::Material* skyboxMaterial = nullptr;

    // ---- State (not serialized) ----
    OrvaneEngine::Camera* reflectionCamera = nullptr;
    OrvaneEngine::RenderTexture* cubemap = nullptr;

    void Start();
    void LateUpdate();
    void OnDisable();

    // Renders the faces whose bits are set (bit k: cube face k), making the
    // camera and the cube map first when they are missing.
    void UpdateCubemap(int32_t faceMask);
    // The faces a frame renders: one of six in turn, or all of them.
    int32_t FaceMaskOfFrame(int32_t frameCount) const;

private:
    void MakeCamera();
    void SetUpCamera();
    void MakeCubemap();
};

}  // namespace Racing
