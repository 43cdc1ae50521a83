#pragma once

#include <map>
#include <vector>

#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/scene/BehaviourList.h"
#include "Runtime/textures/BackBufferViewport.h"

class Camera;

// Something drawn by the render loops at a given render queue position
// (halos, projectors).
class CameraRenderable {
public:
    virtual ~CameraRenderable() = default;
    virtual void RenderRenderable(int queue) = 0;
};

// The cameras that take part in the frame (one per process, made and
// destroyed by the GraphicsSettings class callbacks; CurrentCameraRegistry).
//
// Enabled cameras are in one of two lists, each ascending by depth with equal
// depths in the order they were added: the off-screen list (cameras with a
// target texture) and the on-screen list. Each frame RenderOffscreenCameras
// then RenderCameras cull and draw them in list order, every off-screen camera
// before every on-screen one. Changes asked for while a pass runs wait for
// its end. The lists hold instance ids: a destroyed camera resolves to null
// and is skipped.
//
// The registry also knows the window rectangle (the back buffer's viewport,
// installed as BackBufferViewportSource), the viewport of the camera being
// drawn, the renderables drawn at queue positions and the behaviours told
// "OnRenderObject". Main thread only.
class CameraRegistry : public BackBufferViewportSource {
public:
    enum CameraList { kOffscreen = 0, kOnscreen = 1, kCameraListCount = 2 };

    CameraRegistry();
    ~CameraRegistry() override;
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    // ---- Cameras ----

    // Puts the camera into the list its target texture selects (out of both
    // lists first), before the first camera of greater depth. While a pass
    // runs: pending until the pass ends.
    void AddCamera(Camera& camera);
    // Takes the camera out of both lists (pending while a pass runs). When it
    // is the current camera, the first on-screen camera becomes current (none
    // when that list is empty).
    void RemoveCamera(Camera& camera);
    // Applies the pending removals, then the pending additions.
    void ProcessPendingChanges();

    int GetCameraCount(CameraList list) const { return static_cast<int>(m_Cameras[list].size()); }
    // On-screen and off-screen cameras.
    int GetAllCameraCount() const { return GetCameraCount(kOffscreen) + GetCameraCount(kOnscreen); }
    // The camera at `index` of the list (null when it is gone).
    Camera* GetCameraAt(CameraList list, int index) const;
    InstanceID GetCameraIDAt(CameraList list, int index) const { return m_Cameras[list][size_t(index)]; }

    // The camera being culled or drawn (null: none).
    Camera* GetCurrentCamera() const;
    InstanceID GetCurrentCameraID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);

    // ---- The frame's passes ----

    // Culls (lights and shadows, occlusion when the camera asks) and renders
    // each off-screen camera that is enabled, keeping the current viewport.
    void RenderOffscreenCameras();
    // The same for the on-screen cameras. Both apply the changes asked for
    // meanwhile at their end; a pass started inside another leaves them to
    // the outer one.
    void RenderCameras();
    bool IsRendering() const { return m_Rendering; }

    // ---- Window and viewport ----

    const Rectf& GetWindowRect() const { return m_WindowRect; }
    // Stores the rectangle; every on-screen camera with an implicit aspect
    // recomputes it.
    void SetWindowRect(const Rectf& rect);
    // The window rectangle rounded to whole pixels and turned to the device's
    // origin.
    ViewportRect GetBackBufferViewport() const override;
    // The viewport of the camera being drawn (x, y, width, height).
    const int* GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const int viewport[4]);

    // ---- Renderables drawn at queue positions ----

    // After the entries of the same queue.
    void AddRenderable(int queue, CameraRenderable* renderable);
    // Every entry of the renderable.
    void RemoveRenderable(CameraRenderable* renderable);
    const std::multimap<int, CameraRenderable*>& GetRenderables() const { return m_Renderables; }

    // ---- "OnRenderObject" receivers ----

    // Links a script behaviour's node (script behaviours only).
    void AddRenderObjectReceiver(BehaviourListNode& node);
    // Tells each receiver "OnRenderObject"; receivers may leave meanwhile.
    void CallOnRenderObject();

private:
    // Culls the camera and, when it is still enabled, renders it.
    void RenderOneCamera(Camera& camera);
    void InsertByDepth(Camera& camera);
    void EraseFromLists(InstanceID id);

    std::vector<InstanceID> m_Cameras[kCameraListCount];
    std::vector<InstanceID> m_PendingAdditions;
    std::vector<InstanceID> m_PendingRemovals;
    InstanceID m_CurrentCamera = 0;
    bool m_Rendering = false;
    Rectf m_WindowRect{0.0f, 0.0f, 128.0f, 128.0f};
    int m_CurrentViewport[4] = {0, 0, 128, 128};
    std::multimap<int, CameraRenderable*> m_Renderables;
    BehaviourList m_RenderObjectReceivers;
};

// The registry (null before the GraphicsSettings class is initialised and
// after it is cleaned up).
CameraRegistry* CurrentCameraRegistry();
// The GraphicsSettings class callbacks: make the registry (installed as the
// back buffer's viewport source) and destroy it.
void CreateCameraRegistry();
void DestroyCameraRegistry();
