#pragma once

#include <cstdint>
#include <map>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/rendering/BatchRenderer.h"
#include "Runtime/rendering/RenderObject.h"

class BaseRenderer;
struct ColorRGBA;
class Camera;
class CameraRenderable;
class ChannelAssigns;
class GfxDevice;
class RenderTexture;
struct CullResults;
struct ShadowCullData;

// The drawing of one camera's culled scene (one loop per camera, owned by
// it). Render turns every visible renderer's material slots into render
// objects, splits them at queue 2500 into an opaque list (2500 included) and
// a transparent one, and runs the phases of the rendering path: the opaque
// phase (vertex-lit loop for path 0, the light pre-pass for path 2 with its
// leftovers drawn by the forward loop, forward loop otherwise), the skybox, the
// opaque image filters, the transparent phase and the depth-texture
// additions. The lists keep their capacity from render to render, so a
// render that draws nothing allocates nothing. Main thread only; re-entered
// only by its own camera, which refuses recursive renders.
class CameraRenderLoop {
public:
    static constexpr int kOpaqueQueueLimit = 2500;
    static constexpr int kMaxTemporaries = 8;

    static CameraRenderLoop* Create(Camera& camera);
    static void Destroy(CameraRenderLoop* loop);

    // Copies the camera's view matrix, position and viewport, picks the
    // transparency distance form (sort mode 2 view depth, 1 squared distance,
    // else the camera's projection decides), empties both lists and the
    // temporaries.
    void PrepareFrame(bool skipRenderables, bool hasReplacementShader);
    // Builds the render objects from the cull results and draws the phases;
    // path 2 light pre-pass, 1 forward, anything else vertex-lit.
    void Render(int renderingPath, CullResults& results, bool skipRenderables);
    // Runs the image filters of one phase into the target.
    void ApplyImageFilters(RenderTexture* target, bool opaquePhase);
    // Returns the kept temporary textures to the pool and the grab textures.
    void ReleaseTemporaries();
    // Keeps a texture until the camera's render ends (at most 8).
    void AddTemporary(RenderTexture* texture);

    Camera& GetCamera() const { return *m_Camera; }
    CullResults* GetCullResults() const { return m_CullResults; }
    const Matrix4x4f& GetViewMatrix() const { return m_ViewMatrix; }
    const Vector3f& GetCameraPosition() const { return m_CameraPosition; }
    const float* GetViewport() const { return m_Viewport; }
    RenderObjectList& GetOpaqueObjects() { return m_Opaque; }
    RenderObjectList& GetTransparentObjects() { return m_Transparent; }
    bool HasReplacementShader() const { return m_HasReplacementShader; }
    // The batch collector the loops queue their draws in (mesh renderers draw
    // their meshes for rendering, scaled copies included). Flushed whenever a
    // loop changes material, lighting or lightmap state and at the end of
    // every pass.
    BatchRenderer& GetBatch() { return m_Batch; }

    // ---- Custom renderables of the camera registry within a phase ----

    // The queue window of the phase (0..2501 opaque, 2501..5000 transparent).
    void BeginRenderablesPhase(int windowStart, int windowEnd);
    // Before a draw of that queue: when it is above the highest queue seen in
    // the phase, the batch is flushed and the renderables of the window not
    // yet called whose queue is at most that queue are called in order.
    void CallRenderablesBefore(int queue);
    // After the last draw: the window's renderables not yet called.
    void CallRemainingRenderables();

    // Fills `objects` from the visible nodes (exposed for the tests).
    void BuildRenderObjects(CullResults& results);

private:
    explicit CameraRenderLoop(Camera& camera);

    Camera* m_Camera;
    CullResults* m_CullResults = nullptr;
    ShadowCullData* m_ShadowCullData = nullptr;
    Matrix4x4f m_ViewMatrix;
    float m_Viewport[4] = {};
    Vector3f m_CameraPosition;
    bool m_OrthographicDistances = false;
    bool m_SkipRenderables = false;
    bool m_HasReplacementShader = false;
    int m_QueueWindowStart = 0;
    int m_QueueWindowEnd = 2501;
    int m_HighestQueueSeen = 0;
    const std::multimap<int, CameraRenderable*>* m_Renderables = nullptr;
    std::multimap<int, CameraRenderable*>::const_iterator m_NextRenderable;
    RenderObjectList m_Opaque{LabelAllocator<RenderObject>(MemoryLabel::Renderer)};
    RenderObjectList m_Transparent{LabelAllocator<RenderObject>(MemoryLabel::Renderer)};
    RenderObjectList m_PrePassLeftovers{LabelAllocator<RenderObject>(MemoryLabel::Renderer)};
    RenderTexture* m_Temporaries[kMaxTemporaries] = {};
    int m_TemporaryCount = 0;
    BatchRenderer m_Batch;
};

// The device's per-object scale becomes (0, 0, lodFade, invScale), and the
// global keyword "ENABLE_LOD_FADE" is on unless lodFade is exactly 0.999.
void SetObjectLODFade(GfxDevice& device, float lodFade, float invScale);

// The linear value of an sRGB colour channel (values of 1 and more raised to
// 2.4 directly).
float SRGBToLinearChannel(float value);

// The scene's ambient light from its render settings (black without them),
// made linear when the project lights in linear space.
ColorRGBA SceneAmbientLight(bool linearLighting);
