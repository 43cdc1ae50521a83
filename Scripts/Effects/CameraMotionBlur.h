#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Effects {

// Blurs the image along the motion of what it shows since the last frame.
// The per-pixel modes render a velocity buffer from the depth texture
// (each pixel reprojected with the inverse current and the previous
// view-projection), reduce it to tiles of maximum velocity and their
// neighbourhood maximum and reconstruct the blur from them; the camera-only
// mode turns the camera's rotation and movement into one blur direction.
// Layers in `excludeLayers` get zero velocity from a hidden exclusion camera.
//
// Modes: 0 camera motion, 1 local blur, 2 tiled reconstruction, 3 the tiled
// shader (compute-capable devices; else as 2), 4 tiled with its own final
// pass. Motion blur material passes: 0 velocity, 1 velocity display, 2 tile
// maximum, 3 neighbourhood maximum, 4 reconstruction, 5 local blur, 6
// directional blur, 7 reconstruction variant; tiled material 0 to 2 tile
// maximum, neighbourhood maximum, reconstruction.
class CameraMotionBlur : public PostEffectsBase {
public:
    CameraMotionBlur() : PostEffectsBase(kOperations) {}

    static int32_t maximumRadius;

    int32_t blurMode = 2;
    bool previewMode = false;
    OrvaneEngine::Vector3 previewScale{1.0f, 1.0f, 1.0f};
    float movementScale = 0.0f;
    float rotationScale = 1.0f;
    // The tile size in velocity texels; stored raised to at least 2.
    float maxVelocity = 8.0f;
    float minVelocity = 0.1f;
    float velocityScale = 0.375f;
    float softZDistance = 0.005f;
    int32_t velocityDownsample = 1;
    OrvaneEngine::LayerMask excludeLayers;
    OrvaneEngine::GameObject* exclusionCamera = nullptr;
    OrvaneEngine::Shader* motionBlurShader = nullptr;
    OrvaneEngine::Material* motionBlurMaterial = nullptr;
    OrvaneEngine::Shader* tiledShader = nullptr;
    OrvaneEngine::Material* tiledMaterial = nullptr;
    // Writes zero velocity (the exclusion camera's replacement shader).
    OrvaneEngine::Shader* clearShader = nullptr;
    OrvaneEngine::Texture2D* noiseTexture = nullptr;
    float jitter = 0.05f;
    bool showVelocities = false;
    float velocityDisplayScale = 1.0f;
    OrvaneEngine::Matrix4x4 currentViewProjection;
    OrvaneEngine::Matrix4x4 previousViewProjection;
    int32_t previousFrameCount = 0;
    bool wasActive = false;
    OrvaneEngine::Vector3 previousForward{0.0f, 0.0f, 1.0f};
    OrvaneEngine::Vector3 previousRight{1.0f, 0.0f, 0.0f};
    OrvaneEngine::Vector3 previousUp{0.0f, 1.0f, 0.0f};
    OrvaneEngine::Vector3 previousPosition{0.0f, 0.0f, 0.0f};

    bool PrepareResources();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    // Keeps this frame's view-projection and camera axes for the next one.
    void RememberFrame();
    // The hidden camera that renders the excluded layers (made once).
    OrvaneEngine::Camera* ExclusionCamera();
    // Pulls the remembered position toward the current one (mode 0).
    void StartFrame();
    int32_t DivideRoundingUp(int32_t x, int32_t d);
    void UpdateViewProjection();
    void Main() {}

private:
    static const Operations kOperations;
    OrvaneEngine::Camera* OwnCamera();
    void SetMatrices(const OrvaneEngine::Matrix4x4& inverse);
    void RenderExclusions(OrvaneEngine::RenderTexture* velocity);
    OrvaneEngine::Vector4 CameraBlurDirection(int32_t sourceWidth);
    void Output(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination,
                OrvaneEngine::RenderTexture* velocity, OrvaneEngine::RenderTexture* tileMax,
                OrvaneEngine::RenderTexture* neighbourMax, bool fallback, float tileSpan);
};

}  // namespace Effects
