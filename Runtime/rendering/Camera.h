#pragma once

#include <cstdint>

#include "Runtime/core/math/BitField.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/devices/RenderSurface.h"
#include "Runtime/rendering/ImageFilters.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/scene/Behaviour.h"

class Camera;
class CameraRenderLoop;
class GfxDevice;
class Material;
class RenderTexture;
class Shader;
struct CullResults;
struct SceneCullingParameters;

// The input of one camera cull: the replacement shader (may be null), the
// replacement tag's id and whether a tag was given, and the cull flags.
struct CameraCullingParameters {
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = 0;
    bool hasReplacementTag = false;
    int cullFlags = 0;
};

// A camera (ClassID 20, base Behaviour): what of the scene is seen from its
// game object's transform and where on its target it lands. While enabled on
// an active game object it is in the camera registry (CameraRegistry.h).
//
// Matrices are column-major (element (row r, column c) at index 4c + r), clip
// space is the OpenGL one (-1..1 on every axis) and camera space looks down
// its -z axis: world-to-camera = Scale(1, 1, -1) x the transform's
// world-to-local matrix without scale. The view, projection and world-to-clip
// matrices are cached: each is rebuilt on the first read after something it
// depends on changed, unless a caller set it explicitly.
//
// Points: viewport points are (0, 0) at the lower left and (1, 1) at the upper
// right of the camera's pixel rectangle; screen points are pixels of the
// window (the registry's window rectangle) or of the target texture. The z of
// a viewport or screen point is the distance in front of the camera.
// Main thread only.
class Camera : public Behaviour {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kMaxColorTargets = 4;
    // Cull flags: cull even when disabled or inactive; use occlusion data;
    // cull lights and shadow casters.
    static constexpr int kCullFlagExplicit = 1;
    static constexpr int kCullFlagOcclusion = 2;
    static constexpr int kCullFlagNeedsLighting = 4;
    // Render flags: an explicit render (started by a script); set the render
    // target and viewport in setup.
    static constexpr int kRenderFlagExplicit = 1;
    static constexpr int kRenderFlagSetRenderTarget = 2;
    static constexpr int kRenderFlagPrepareImageFilters = 4;
    static constexpr int kRenderFlagDontRestoreState = 8;
    static constexpr int kRenderFlagSecondFilterTarget = 16;
    static constexpr int kRenderFlagReplacementShader = 32;
    static constexpr int kRenderFlagKeepIntermediateRenderers = 64;
    // Clear flags.
    enum ClearMode { kClearSkybox = 1, kClearSolidColor = 2, kClearDepthOnly = 3, kClearNothing = 4 };
    // Rendering paths (-1: the player settings' path).
    enum RenderingPath {
        kRenderingPathUsePlayerSettings = -1,
        kRenderingPathVertexLit = 0,
        kRenderingPathForward = 1,
        kRenderingPathDeferred = 2,
    };

    struct Ray {
        Vector3f origin;
        Vector3f direction;  // unit length
    };

    Camera(MemoryLabel label, ObjectCreationMode mode);
    ~Camera() override;

    // ---- Object operations ----

    // Re-registers a registered camera (unless bit 0 of the mode is set), marks
    // every matrix dirty, recomputes an implicit aspect and, with HDR on, warns
    // when the platform cannot render this camera with HDR buffers.
    void OnAwake(int32_t mode) override;
    // After loading: the rendering path is clamped to -1..2; a perspective
    // camera's near plane is at least 0.01 and every far plane at least
    // near + 0.01.
    void CheckConsistency() override;
    // The serialized defaults (near 0.3, far 1000, field of view 60, size 5,
    // clear flags 1, depth 0, full viewport, ...), aspect 1, orthographic and
    // HDR off, all matrices dirty. The culling mask, occlusion culling and the
    // stereo fields keep their construction values.
    void Reset() override;
    ClassID GetClassID() const override;
    // Behaviour fields, then the 17 camera fields (version 2); the reference
    // remap visits "m_TargetTexture" only.
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Joins the camera registry, recomputes an implicit aspect and starts the
    // velocity afresh at the transform's position.
    void AddToManager() override;
    void RemoveFromManager() override;
    // "OnTransformChanged": the view and world-to-clip matrices are stale.
    void OnTransformChanged();

    // ---- Projection (setters mark the projection and world-to-clip dirty) ----

    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    float GetNear() const { return m_NearClip; }
    void SetNear(float distance);
    float GetFar() const { return m_FarClip; }
    void SetFar(float distance);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float halfHeight);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    // Aspect = pixel width / pixel height (1 for a zero height), implicit from
    // now on: it follows the viewport, the target and the window.
    void ResetAspect();
    // A fixed aspect: no longer recomputed.
    void SetAspect(float aspect);
    bool IsImplicitAspect() const { return m_ImplicitAspect; }

    // ---- Ordering, masks and clearing ----

    float GetDepth() const { return m_Depth; }
    // Stores the depth; a registered camera is removed and added again, so the
    // drawing order follows the new depth.
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    int GetClearFlags() const { return static_cast<int>(m_ClearFlags); }
    void SetClearFlags(int flags) { m_ClearFlags = static_cast<uint32_t>(flags); }
    ColorRGBA GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBA& color) { m_BackGroundColor = color; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    // Per-layer cull distances (0: the far plane).
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    // Copies kLayerCount floats.
    void SetLayerCullDistances(const float* distances);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    // Whether the camera draws with HDR buffers: "m_HDR", the device's default
    // HDR render texture format, and no quality anti-aliasing unless the path
    // resolves to deferred lighting.
    bool UsesHDR() const;
    // The value of UsesHDR the last setup stored for the frame being drawn.
    bool GetUsingHDRForFrame() const { return m_UsingHDR; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool occlusion) { m_OcclusionCulling = occlusion; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    Shader* GetReplacementShader() const;
    const CoreString& GetReplacementTag() const { return m_ReplacementTag; }

    // ---- Target ----

    Rectf GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    // Stores the rectangle; an implicit aspect follows it.
    void SetNormalizedViewportRect(const Rectf& rect);
    // The render texture drawn into (null: the back buffer), resolved.
    RenderTexture* GetTargetTexture() const;
    InstanceID GetTargetTextureReference() const { return m_TargetTexture.GetInstanceID(); }
    // SetTargetBuffers with the texture's colour and depth surfaces, or the
    // device's back buffer for null.
    //
    // The camera keeps no pointer to the back buffer's surfaces: null target
    // surfaces stand for them, so a back buffer the host replaces never leaves
    // a camera holding a destroyed surface.
    void SetTargetTexture(RenderTexture* texture);
    // Binds explicit targets: the texture (null for none), 1..4 colour
    // surfaces with their render textures (may be null), and a depth surface.
    // Setting the texture the camera already has does nothing when a texture
    // is given or the surfaces are unchanged. Otherwise the targets are
    // stored, an implicit aspect follows them, a registered camera moves to
    // the registry list it now belongs to and stays the current camera when it
    // was current and draws into a texture before and after.
    void SetTargetBuffers(RenderTexture* texture, int colorCount, const RenderSurfaceHandle* colors,
                          RenderSurfaceHandle depth, RenderTexture* const* colorTextures);
    // A display's surface pair (no texture; null: the back buffer).
    void SetTargetBuffers(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    RenderSurfaceHandle GetTargetColorBuffer() const { return m_TargetColorBuffers[0]; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    // The camera's pixel rectangle (x, y, width, height) within its target:
    // the viewport over the target texture, an explicit colour surface, or the
    // registry's window rectangle (its origin counted unless relativeToWindow),
    // clipped to that base.
    Rectf ComputePixelRect(bool relativeToWindow = true) const;
    // False when nothing would be drawn: an empty or off-target viewport, near
    // >= far, a zero orthographic size, a perspective camera with near <= 0 or
    // a zero field of view.
    bool IsValidToRender() const;

    // ---- Matrices ----

    // Cached, rebuilt first when implicit and dirty.
    const Matrix4x4f& ViewMatrix() const;
    const Matrix4x4f& ProjectionMatrix() const;
    const Matrix4x4f& WorldToClipMatrix() const;
    // The general inverse of the view matrix.
    Matrix4x4f CameraToWorldMatrix() const;
    // Explicit matrices: no longer derived from the transform or the
    // settings until ResetWorldToCameraMatrix / ResetProjectionMatrix. A
    // projection without shear into z ((2, 0) and (2, 1) zero) is also kept as
    // the standard projection.
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();
    bool IsImplicitProjection() const { return m_ImplicitProjectionMatrix; }
    // The clip distances culling uses: the fields, or those of an explicit
    // projection without off-diagonal terms.
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // The camera's projection with another near plane (a frustum derived from
    // the standard projection once that was set explicitly), or other clip
    // distances.
    Matrix4x4f ProjectionWithNear(float nearPlane) const;
    Matrix4x4f ProjectionWithNearFar(float nearPlane, float farPlane) const;

    // ---- Conversions (never fail: degenerate input gives the zero point) ----

    Vector3f WorldToScreenPoint(const Vector3f& world, bool* visible = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& world) const;
    Vector3f ScreenToWorldPoint(const Vector3f& screen) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    // From the near plane through the screen point; from the camera's position
    // along +z when the point cannot be unprojected.
    Ray ScreenPointToRay(const Vector3f& screen) const;
    // A viewport point (z: distance) in camera space.
    Vector3f ViewportToCameraPoint(const Vector3f& viewport) const;
    // The world width of the far plane along the bottom of the pixel rectangle.
    float FarPlaneWidth() const;

    // ---- Rendering ----

    // The cull and the draw of one camera (cull and render flags above), as
    // the registry's passes call them: the cull keeps its results for the
    // render that follows.
    virtual void Cull(int cullFlags);
    virtual void Render(int renderFlags);
    // A cull into the results. A cull of the camera from inside its own cull
    // logs "Recursive culling with the same camera is not possible." and
    // leaves the outer one unaffected; an invalid camera culls nothing; a
    // disabled or inactive one only with the explicit flag.
    void Cull(const CameraCullingParameters& parameters, CullResults& results);
    // The registry's cull (lights, plus occlusion when the camera asks) and an
    // explicit one (also when disabled) with a replacement shader and tag.
    void CullDefault(CullResults& results);
    void CullExplicit(Shader* replacementShader, const char* replacementTag, CullResults& results);
    // Draws culled results: a camera already rendering warns and draws
    // nothing. Sets up the target, runs the render loop with the results'
    // path, the "OnPreRender"/"OnPostRender" messages (not for replacement
    // renders) and the "OnRenderObject" receivers.
    void Render(CullResults& results, int renderFlags);
    bool IsCulling() const { return m_IsCulling; }
    bool IsRendering() const { return m_IsRendering; }
    // "m_RenderingPath" (or the player settings' path for -1): deferred
    // lighting (2) becomes forward (1) when the device has no light pre-pass
    // or render textures, or the camera is orthographic; forward becomes
    // vertex-lit (0) below shader level 20.
    int ResolveRenderingPath() const;
    // Target, viewport, matrices and shader values for drawing (render flags).
    void SetupRender(int renderFlags);
    // Makes the camera current and sets up with flags 3.
    void SetupExternalRender();
    // Before setup: the depth texture ("_CameraDepthTexture", bit 0 of the
    // depth texture mode) and the depth-normals texture
    // ("_CameraDepthNormalsTexture", bit 1) the mode asks for, each drawn
    // from the visible objects with its hidden shader by "RenderType" into a
    // temporary texture of the screen's size. Deferred lighting makes its own
    // depth-normals and needs a depth texture only without native ones. The
    // global keyword "SOFTPARTICLES_ON" is on when the quality level enables
    // soft particles and there is a depth texture. Missing shaders, formats or
    // textures skip a texture silently.
    void RenderDepthTextures(CullResults& results);
    // One depth texture: null when the shader is missing or unsupported or the
    // pool has no texture. The texture the same slot held from an earlier
    // render goes back to the pool first.
    RenderTexture* RenderDepthTextureWithShader(CullResults& results, RenderTexture*& slot, int colorFormat,
                                                Shader* shader, const ColorRGBA& clearColor,
                                                const char* globalProperty);
    // The built-in camera values of shaders: position, matrices, projection,
    // screen and depth parameters, times and the colour-space grey.
    void SetCameraShaderProps();
    // Clears the target by the clear flags (1, 2 and anything outside 1..4:
    // colour, depth and stencil; 3: depth and stencil; 4: nothing) inside the
    // camera's rectangle; the colour turned linear in linear colour space.
    void Clear();
    void ClearColorOnly();
    // The skybox material of an enabled skybox component, else the render
    // settings' one; null for none.
    Material* SkyboxMaterial() const;
    // Draws the skybox for clear flags 1 when there is a material.
    void DrawSkyboxIfNeeded();
    // The render texture being drawn into (null: the back buffer).
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    // Makes `texture` the current target (null: the camera's own buffers),
    // binds it and sets the viewport to its rectangle.
    void BindCurrentTarget(RenderTexture* texture);

    // ---- Image filters ----

    // The filters of the script components on the camera's game object
    // ("OnRenderImage"): added and removed by those components.
    void AddImageFilter(const ImageFilters::Filter& filter) { m_ImageFilters.AddFilter(filter); }
    void RemoveImageFilter(Component* owner, ImageFilters::FilterCallback callback)
    {
        m_ImageFilters.RemoveFilter(owner, callback);
    }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }
    // Whether the frame being drawn runs its filters from the screen's
    // contents (the camera draws straight into the back buffer while it has
    // filters): the render loop grabs the screen into the filters' source.
    bool ImageFiltersGrabScreen() const { return m_ImageFiltersGrabScreen; }
    CameraRenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    // The renderers drawn by this camera only; emptied when its render ends
    // (unless kept for the second eye of a stereo pair).
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    // The transform's world position (the origin without a game object).
    Vector3f GetPosition() const;
    // A script's explicit render (render flags; RenderWithShader passes 2):
    // renderers brought up to date, the camera made current and culled
    // explicitly (also when disabled or inactive) with the replacement shader
    // and tag, drawn with flags | 1 (| 32 with a replacement shader, which
    // sends no "OnPreRender"/"OnPostRender"), inside a device frame opened
    // when none is. Unless flag 8 is set, the viewport, active render texture,
    // current camera (set up again) and the device's matrices are put back.
    void StandaloneRender(int renderFlags, Shader* replacementShader, const char* replacementTag);
    // Renders the faces of `faceMask` (bit i: face i, in the order +X, -X,
    // +Y, -Y, +Z, -Z) into a cube render texture with a 90 degree square view
    // from the camera's position. A texture that is not a cube logs "Render
    // texture must be a cubemap"; without render-to-texture or cube targets,
    // or when the device cannot begin a frame, false. The target, path, field
    // of view, aspect and the device state are put back and the view follows
    // the transform again.
    bool RenderToCubemap(Object* cubeRenderTexture, int faceMask);
    // The left and right eye of a stereoscopic screen, each culled and then
    // (while the camera is enabled) drawn into the device's stereo target for
    // that eye: the view shifted by half the separation along x, the
    // projection sheared towards the convergence distance (StereoShift). The
    // left eye also carries flag 64. The camera's matrices and their implicit
    // flags are put back afterwards.
    void RenderStereoPair(int renderFlags);
    // The projection's (0, 2) shift of the eye of sign +1 (its opposite for
    // the other eye).
    float StereoShift() const;
    // Copies the other camera: its game object's layer, its transform's world
    // rotation and position, then the camera's settings with the matrices and
    // their flags, the targets and the replacement shader. The viewport and
    // the HDR switch stay the camera's own.
    void CopyFrom(const Camera& source);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void MarkProjectionDirty();
    void ReRegister();
    // Screen to world; false when the point cannot be unprojected.
    bool ScreenToWorld(const Vector3f& screen, Vector3f& world) const;
    void CheckHDRSupport();
    void PrepareCullingParameters(const CameraCullingParameters& parameters, int renderingPath,
                                  CullResults& results) const;
    void ClearWithMask(uint32_t mask);
    Rectf TargetRectangle() const;

    // ---- Serialized ----
    uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBA m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    BitField m_CullingMask{0xFFFFFFFFu};
    int m_RenderingPath = kRenderingPathUsePlayerSettings;
    PPtr<RenderTexture> m_TargetTexture;
    uint32_t m_TargetDisplay = 0;
    bool m_HDR = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;

    // ---- Run time ----
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    Matrix4x4f m_StandardProjectionMatrix;
    mutable bool m_DirtyWorldToCameraMatrix = true;
    mutable bool m_DirtyProjectionMatrix = true;
    mutable bool m_DirtyWorldToClipMatrix = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitStandardProjection = true;
    bool m_ImplicitAspect = true;
    float m_Aspect = 1.0f;

    RenderSurfaceHandle m_TargetColorBuffers[kMaxColorTargets] = {};
    RenderTexture* m_TargetColorTextures[kMaxColorTargets] = {};
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    int m_CurrentTargetFace = -1;

    PPtr<Shader> m_ReplacementShader;
    CoreString m_ReplacementTag;

    uint32_t m_EventMask = 0xFFFFFFFFu;
    int m_TransparencySortMode = 0;
    int m_DepthTextureMode = 0;
    float m_LayerCullDistances[kLayerCount] = {};
    bool m_LayerCullSpherical = false;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    bool m_UsingHDR = false;
    bool m_IsRendering = false;
    bool m_IsCulling = false;
    CameraRenderLoop* m_RenderLoop = nullptr;
    ImageFilters m_ImageFilters;
    IntermediateRendererList m_IntermediateRenderers;
    bool m_ImageFiltersGrabScreen = false;
    // The depth textures of the last render (temporaries of the pool).
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    // The registry's last cull, drawn (and dropped) by the next Render(flags).
    CullResults* m_CullResults = nullptr;
};

// The time values of shaders at t seconds since the level loaded, with the
// frame delta and the smoothed delta (each clamped to 0.005..0.2): "_Time",
// "_SinTime", "_CosTime", "_PiTime" and "orvane_DeltaTime".
void SetTimeShaderValues(GfxDevice& device, float t, float dt, float smoothDt);

// The script call: the camera's projection at its near plane and its view
// set on the device, depth and stencil cleared when asked, the skybox drawn;
// nothing without a camera or a skybox material.
void ClearWithSkybox(bool clearDepth, Camera* camera);
// The LOD masks and fades of the results for the camera (sized to the LOD
// group manager's records; empty without a manager).
void CalculateLODMasks(const Camera& camera, CullResults& results);

// Register callback: ("Camera", 20, base Behaviour).
void DeclareCameraClass();
// Initialise callback: the field rename of "is ortho graphic" and the
// "OnTransformChanged" handler.
void InitializeCameraClass();
