#pragma once

#include <map>
#include <set>
#include <vector>

class Camera;
class Canvas;
class CanvasRenderer;

namespace UI {

// The process-wide owner of the canvas frame work: the canvases that draw on
// their own (roots and nested canvases that override sorting) and the
// renderers changed since their canvas was last prepared. Main thread only.
class CanvasRegistry {
public:
    // An overlay canvas goes before the first listed canvas with a greater
    // sorting order; any other canvas is appended.
    void AddCanvas(Canvas* canvas);
    // Removes the first occurrence and the canvas's dirty set.
    void RemoveCanvas(Canvas* canvas);
    // Position in the list; the list length when absent.
    int IndexOf(const Canvas* canvas) const;
    // Overlays by sorting order, camera canvases by greater plane distance
    // first; other canvases keep their places relative to each other.
    void SortCanvases();
    // Nothing with a null canvas.
    void MarkDirty(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirty(Canvas* canvas, CanvasRenderer* renderer);
    // Syncs every renderer registered for the canvas and empties its set.
    void SyncDirtyRenderers(Canvas* canvas);

    // Queues the world-space canvases, and the camera canvases of this
    // camera, for a camera rendered on request ("orvane_GUIZTestMode" 4).
    void RenderCanvasesForCamera(Camera* camera);

    // ---- The frame's hooks (player-loop slots 14 to 19) ----

    // Fills the six slots; called once by the Canvas class initialisation.
    static void InstallPlayerLoopHooks();
    static void QueueWorldSpaceCanvases();         // 14
    static void QueueScreenSpaceCameraCanvases();  // 15
    static void DrawOverlayCanvases();             // 16
    static void UpdateCanvasRectTransforms();      // 17
    static void PlaceScreenSpaceCameraCanvases();  // 18
    static void SendWillRenderCanvases();          // 19

    // What canvas preparation rebuilt since the counts were last reset.
    struct RebuildCounts {
        int elementLists = 0;
        int batchBuilds = 0;
        int rendererSyncs = 0;
    };
    RebuildCounts& GetRebuildCounts() { return m_RebuildCounts; }

    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }
    bool IsDirty(Canvas* canvas, CanvasRenderer* renderer) const;

private:
    // Queues every listed canvas of the effective mode, world canvases for
    // every camera, camera canvases for their root's camera.
    void QueueCanvasesOfMode(int mode);

    std::vector<Canvas*> m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
    RebuildCounts m_RebuildCounts;
};

// The registry between the Canvas class's initialisation and clean-up; null
// outside.
CanvasRegistry* GetCanvasRegistry();
// A new, empty registry (replacing one left from an earlier start).
void CreateCanvasRegistry();
void DestroyCanvasRegistry();

}  // namespace UI
