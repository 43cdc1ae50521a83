#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"

namespace Pelk {

class PelkWidget;
class UIDrawCall;
class UIPanel;

// How a panel clips its widgets. Only TextureMask and SoftEdge clip;
// ConstrainOnly keeps the region for constraining and anchoring.
enum class ClipMode : int32_t { None = 0, TextureMask = 1, SoftEdge = 3, ConstrainOnly = 4 };

// How a panel's draw calls get their render queues in the late pass.
enum class QueueMode : int32_t { Automatic = 0, StartingAt = 1, Fixed = 2 };

// A panel owns the widgets below it in the hierarchy (up to the next panel)
// and draws them through as few draw calls as their depth order allows.
//
// Once per frame, in the first panel's LateUpdate, every enabled panel in
// panel order refreshes its clip bounds, tests its widgets for movement,
// visibility and geometry changes, refills the draw calls that became dirty
// (or rebuilds them all when the draw order changed), and then all draw
// calls are placed on their panels and given render queues from 3000 up.
//
// Clipping: the clip region (centre and size in panel space) plus the clip
// offset is what SoftEdge and TextureMask panels clip to; the draw calls
// read it from drawCallClip. Widgets outside every clipping panel above
// them are culled. Results of GetLocalCorners and GetWorldCorners live in
// cornerScratch, those of GetSidePoints in PelkRect's side scratch, until
// the next query.
//
// Everything runs on the main thread; allPanels is shared by all panels.
class UIPanel : public PelkRect {
public:
    using Vector2 = OrvaneEngine::Vector2;
    using Vector4 = OrvaneEngine::Vector4;

    static constexpr const char* kComponentMenu = "Pelk/UI/Pelk Panel";
    // The editor's context-menu entry of ForceRefresh.
    static constexpr const char* kForceRefreshMenu = "Force Refresh";
    // What the obsolete members tell their callers.
    static constexpr const char* kClipsChildrenObsolete = "Use 'hasClipping' or 'hasCumulativeClipping' instead";
    static constexpr const char* kClipRangeObsolete = "Use 'finalClipRegion' or 'baseClipRegion' instead";

    class GeometryChangedHandler : public DelegateType<GeometryChangedHandler> {};
    class ClipMovedHandler : public DelegateType<ClipMovedHandler, UIPanel*> {};

    // ---- Fields, in scene-data order ----
    GeometryChangedHandler* onGeometryChanged = nullptr;
    bool listedInTools = true;
    bool emitNormals = false;
    // The widgets never move: their move test is skipped.
    bool staticWidgets = false;
    bool cullWhileMoving = true;
    // Unclipped (or ConstrainOnly) panels' draw calls keep their mesh bounds.
    bool keepOnScreen = false;
    bool sidesFollowPosition = false;
    bool padSoftBorder = true;
    QueueMode queueMode = QueueMode::Automatic;
    int32_t firstQueue = 3000;
    // Sorted by PelkWidget::CompareInPanel.
    BufferList<PelkWidget*>* widgets = nullptr;
    // In draw order.
    BufferList<UIDrawCall*>* drawCalls = nullptr;
    OrvaneEngine::Matrix4x4 worldToLocal = OrvaneEngine::Matrix4x4::get_identityMatrix();
    // Clip centre and half size handed to the draw calls.
    OrvaneEngine::Vector4 drawCallClip{0.0f, 0.0f, 1.0f, 1.0f};
    ClipMovedHandler* onClipShifted = nullptr;
    OrvaneEngine::Texture2D* clipTexture = nullptr;
    float alpha = 1.0f;
    ClipMode clipMode = ClipMode::None;
    // Centre x, y and size x, y.
    OrvaneEngine::Vector4 clipRegion{0.0f, 0.0f, 300.0f, 200.0f};
    OrvaneEngine::Vector2 clipSoftness{4.0f, 4.0f};
    int32_t depth = 0;
    int32_t sortOrder = 0;
    bool rebuildPending = false;
    bool clipChanged = false;
    OrvaneEngine::Vector2 clipOffset{0.0f, 0.0f};
    float cullUntil = 0.0f;
    float lastUpdateTime = 0.0f;
    int32_t boundsFrame = -1;
    int32_t alphaFrame = 0;
    int32_t lastLayer = -1;
    OrvaneEngine::Vector2 clipMin{0.0f, 0.0f};
    OrvaneEngine::Vector2 clipMax{0.0f, 0.0f};
    bool halfPixel = false;
    bool widgetsUnsorted = false;
    bool scrollDirty = false;
    UIPanel* parentPanel = nullptr;
    ScriptDelegate* pendingRenderHooks = nullptr;
    bool forceVisible = false;

    // ---- Statics ----
    // Every enabled panel, sorted by ComparePanels.
    static BufferList<UIPanel*>* allPanels;
    static Array<float>* tempFloats;
    static Array<OrvaneEngine::Vector3>* cornerScratch;
    static int32_t lastUpdateFrame;

    static BufferList<UIPanel*>* GetAllPanels();

    // ---- Ordering and depth ----
    // By depth, then by engine instance identifier; 0 only for the same
    // panel or a missing one.
    static int32_t ComparePanels(UIPanel* a, UIPanel* b);
    int32_t get_depth() { return depth; }
    void set_depth(int32_t value);
    // The largest panel depth plus one (wrapping at INT_MAX); 0 without panels.
    static int32_t NextPanelDepth();
    int32_t get_sortOrder() { return sortOrder; }
    void set_sortOrder(int32_t value);
    float get_alpha() { return alpha; }
    void set_alpha(float value);
    float ComputeEffectiveAlpha(int32_t frame);
    void Invalidate(bool includeChildren);
    bool CanAnchor();

    // ---- Widgets and draw calls ----
    void AddWidget(PelkWidget* w);
    void RemoveWidget(PelkWidget* w);
    void ResortWidgets();
    void RequestRebuild() { rebuildPending = true; }
    UIDrawCall* FindBatchFor(PelkWidget* w);
    void ForceRefresh();

    // ---- Finding panels ----
    static UIPanel* FindFor(OrvaneEngine::Transform* transform, bool createWhenMissing = false, int32_t layer = -1);
    int32_t get_width();
    int32_t get_height();
    UIPanel* get_parentPanel() { return parentPanel; }
    void LocateParentPanel();

    // ---- Per-frame work ----
    void LateUpdate();
    void UpdatePanel();
    void SyncLayer();
    void UpdateWidgetStates();
    void RebuildAllBatches();
    bool RefillBatch(UIDrawCall* dc);
    void PlaceDrawCalls();

    // ---- Clipping ----
    ClipMode get_clipMode() { return clipMode; }
    void set_clipMode(ClipMode value);
    bool get_hasClipping();
    int32_t CountClippingPanels();
    bool get_hasCumulativeClipping();
    // Obsolete (kClipsChildrenObsolete): hasCumulativeClipping.
    bool get_clipsChildren();
    OrvaneEngine::Vector2 GetClipOffset() { return clipOffset; }
    void SetClipOffset(float x, float y);
    OrvaneEngine::Vector4 get_baseClipRegion() { return clipRegion; }
    void set_baseClipRegion(OrvaneEngine::Vector4 value);
    // Obsolete (kClipRangeObsolete): the base clip region.
    OrvaneEngine::Vector4 get_clipRange() { return get_baseClipRegion(); }
    void set_clipRange(OrvaneEngine::Vector4 value) { set_baseClipRegion(value); }
    OrvaneEngine::Vector4 get_finalClipRegion();
    OrvaneEngine::Vector2 GetClipSoftness() { return clipSoftness; }
    void SetClipSoftness(OrvaneEngine::Vector2 value) { clipSoftness = value; }
    OrvaneEngine::Texture2D* get_clipTexture() { return clipTexture; }
    void set_clipTexture(OrvaneEngine::Texture2D* value) { clipTexture = value; }
    OrvaneEngine::Vector2 GetVisibleSize();
    OrvaneEngine::Vector2 GetScreenSizeVirtual();
    bool IsOrthoUI();
    bool UsesHalfPixelShift() { return halfPixel; }
    OrvaneEngine::Vector3 GetBatchShift();
    void MarkClipChanged();
    // Walks up parent panels stop after this many steps: a loop of parent
    // panels in broken scene data must not hang.
    static constexpr int32_t kMaxParentSteps = 1024;
    void UpdateClipBounds();
    bool IsPointVisible(OrvaneEngine::Vector3 worldPoint);
    bool AreCornersVisible(OrvaneEngine::Vector3 a, OrvaneEngine::Vector3 b, OrvaneEngine::Vector3 c,
                           OrvaneEngine::Vector3 d);
    bool IsWidgetVisible(PelkWidget* w);
    bool ClipsWidget(PelkWidget* w);
    Array<OrvaneEngine::Vector3>* GetLocalCorners();
    Array<OrvaneEngine::Vector3>* GetWorldCorners();
    Array<OrvaneEngine::Vector3>* GetSidePoints(OrvaneEngine::Transform* relativeTo);
    void ApplyAnchors();
    void PlaceRect(float x, float y, float w, float h);
    // Virtual: the move that brings min..max inside the clip area (z 0).
    OrvaneEngine::Vector3 ConstrainOffsetFor(OrvaneEngine::Vector2 min, OrvaneEngine::Vector2 max);
    static OrvaneEngine::Vector3 CallConstrainOffsetFor(UIPanel* panel, OrvaneEngine::Vector2 min,
                                                        OrvaneEngine::Vector2 max);
    bool ConstrainTargetWithinBounds(OrvaneEngine::Transform* target, OrvaneEngine::Bounds& bounds, bool immediate);
    bool KeepTargetInsideClip(OrvaneEngine::Transform* target, bool immediate);

    // ---- Lifecycle ----
    void Awake();
    void AfterStart();
    void OnEnable();
    void Initialize();
    void OnParentChanged();
    void OnDisable();

private:
    void MarkClipChangedBelow(int32_t depth);
    // The widget's geometry appended to dc's lists; counted and its render
    // hook gathered.
    void WriteInto(UIDrawCall* dc, PelkWidget* w, int32_t& count);
    // Uploads dc with the count and hands it the gathered render hooks.
    void CloseBatch(UIDrawCall* dc, int32_t count);
    void RecycleDrawCalls();
    // For a full rebuild's next batch: the last build's draw call at
    // `examined` when it has these material, texture and shader (then the
    // place is passed), else a new one (the passed draw call is recycled).
    UIDrawCall* NextDrawCall(OrvaneEngine::Material* material, OrvaneEngine::Texture* texture,
                             OrvaneEngine::Shader* shader, int32_t& examined, int32_t previous);
    // dc put at the list's place `written` (appended past the last build's
    // draw calls) and closed.
    void KeepBatch(UIDrawCall* dc, int32_t count, int32_t& written, int32_t previous);
    // The clip area's left, bottom, right and top in panel space.
    OrvaneEngine::Vector4 ClipEdges();
    void EnsureLists();
    static void SortAllPanels();
    // The edges the anchors give in parent's space; an unanchored side keeps
    // the value passed in.
    void ResolveEdges(OrvaneEngine::Transform* parent, float& left, float& bottom, float& right, float& top);
    // The anchored sides' offsets re-derived from a rectangle.
    void FitAnchorOffsets(OrvaneEngine::Transform* parent, float x, float y, float w, float h);
};

}  // namespace Pelk
