#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// What the scene looks like from a game object, and where on the screen or a
// render texture it lands. Viewport points run from (0, 0) at the lower left
// to (1, 1) at the upper right of the camera's rectangle, screen points are
// pixels; the z of both is the distance in front of the camera.
class Camera : public Behaviour {
public:
    // ---- Projection ----
    float get_fieldOfView();
    void set_fieldOfView(float value);
    [[deprecated("use Camera.fieldOfView instead.")]] void set_fieldOfViewAlias(float value);
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    // The older name of get_orthographic.
    bool get_orthographicAlias();
    // Width over height of the pixel rectangle.
    float get_aspect();
    // Whether the camera renders in high dynamic range here and now.
    bool get_hdr();
    void set_renderingPath(int32_t value);

    // ---- Ordering, masks and clearing ----
    // Cameras render in increasing depth.
    float get_depth();
    void set_depth(float value);
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    void set_eventMask(int32_t value);
    int32_t get_clearFlags();
    void set_clearFlags(int32_t value);
    void set_backgroundColor(Color value);
    int32_t get_transparencySortMode();
    void set_transparencySortMode(int32_t value);
    int32_t get_depthTextureMode();
    void set_depthTextureMode(int32_t value);
    // Exactly 32 floats, one per layer (0: the far plane); null raises a
    // NullReferenceException, another length an OrvaneException.
    void set_layerCullDistances(ScriptArray* distances);
    void set_layerCullSpherical(bool value);

    // ---- Target ----
    Rect get_rect();
    void set_rect(Rect value);
    Rect get_pixelRect();
    float get_pixelWidth();
    float get_pixelHeight();
    RenderTexture* get_targetTexture();
    void set_targetTexture(RenderTexture* value);

    // ---- Matrices ----
    Matrix4x4 get_worldToCameraMatrix();
    // Replaces the matrix computed from the transform.
    void set_worldToCameraMatrix(Matrix4x4 value);
    Matrix4x4 get_projectionMatrix();
    // Replaces the matrix computed from the projection properties.
    void set_projectionMatrix(Matrix4x4 value);

    // ---- Conversions ----
    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    // From the near plane through the screen point (its z is not used).
    Ray ScreenPointToRay(Vector3 position);

    // ---- All cameras ----
    // The first enabled camera on an active game object tagged "MainCamera".
    static Camera* get_main();
    static int32_t get_allCamerasCount();
    // Fills `cameras` (at least allCamerasCount long, else an
    // ArgumentException) and nulls the rest; returns the cameras written.
    static int32_t GetAllCameras(ScriptArray* cameras);

    // ---- Rendering and copying ----
    void RenderWithShader(Shader* shader, ScriptString* replacementTag);
    // Renders the faces of `faceMask` (bit per face) into a cube render texture.
    bool RenderToCubemap(RenderTexture* cubemap, int32_t faceMask);
    // Takes over every setting of `other`.
    void CopyFrom(Camera* other);

    // ---- The engine calls that carry value types; the members above go
    // through them ----
    void INTERNAL_get_rect(Rect* value);
    void INTERNAL_get_pixelRect(Rect* value);
    void INTERNAL_get_worldToCameraMatrix(Matrix4x4* value);
    void INTERNAL_get_projectionMatrix(Matrix4x4* value);
    void INTERNAL_set_backgroundColor(Color* value);
    void INTERNAL_set_rect(Rect* value);
    void INTERNAL_set_worldToCameraMatrix(Matrix4x4* value);
    void INTERNAL_set_projectionMatrix(Matrix4x4* value);
};

}  // namespace OrvaneEngine
