/*
 * Groups the widgets of each panel into draw calls and keeps the clip region, placement and render
 * queue of those draw calls current. Once per frame the first LateUpdate to arrive serves the
 * whole panel list: it runs UpdatePanel on each panel, then places the draw calls in list order.
 * Changes made between passes are recorded in flags and frame stamps such as rebuildPending,
 * clipChanged, geometryDirty and boundsFrame, which the pass reads and clears. A pass either
 * rebuilds every batch of a panel or refills only the dirty ones. The panel list, the frame guard
 * and the scratch arrays are static, so corner results must be used or copied before the next
 * corner query.
 */
#include "Scripts/UIToolkit/Internal/UIPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/SystemInfo.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace Pelk {

namespace UIPanelSupport {

using OrvaneEngine::Object;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;
using OrvaneEngine::Mathf;

bool Alive(Object* object) { return Object::op_Implicit(object); }

// Engine objects equal themselves (and none equals none) without asking the engine.
inline bool Same(Object* a, Object* b) { return a == b || Object::op_Equality(a, b); }

// What a full rebuild batches widgets by: material, main texture and shader.
struct BatchKey {
    OrvaneEngine::Material* material = nullptr;
    OrvaneEngine::Texture* texture = nullptr;
    OrvaneEngine::Shader* shader = nullptr;
    // The texture (shader) was taken from the material as the widget base
    // class takes it.
    bool textureFromMaterial = false;
    bool shaderFromMaterial = false;
    // Any of the three is present (set when the key becomes the current one).
    bool present = false;

    // The widget's key. When the widget has the current key's material and
    // takes the texture (shader) from it, as the current key's was taken,
    // that texture (shader) is the current one: it is not asked again.
    static BatchKey Of(PelkWidget* w, const BatchKey& current)
    {
        BatchKey key;
        key.material = PelkWidget::CallGetMaterial(w);
        key.textureFromMaterial = PelkWidget::TakesTextureFromMaterial(w);
        key.shaderFromMaterial = PelkWidget::TakesShaderFromMaterial(w);
        // A null material never counts as shared, even when the current key has none either, so
        // the widget is then asked for its own texture and shader.
        const bool sameMaterial = key.material != nullptr && key.material == current.material;
        key.texture = sameMaterial && key.textureFromMaterial && current.textureFromMaterial
                          ? current.texture
                          : PelkWidget::CallGetMainTexture(w);
        key.shader = sameMaterial && key.shaderFromMaterial && current.shaderFromMaterial
                         ? current.shader
                         : PelkWidget::CallGetShader(w);
        return key;
    }
    // Only the three objects decide. The two flags and present are left out, so widgets that reach
    // the same texture by different routes still share a batch.
    bool Equals(const BatchKey& other) const
    {
        return Same(material, other.material) && Same(texture, other.texture) && Same(shader, other.shader);
    }
};

// Changes of a clip value smaller than this are ignored.
constexpr float kClipEpsilon = 0.001f;
// Culling stays off this long after the clip region moved.
constexpr float kCullPause = 0.15f;

// ConstrainOnly is deliberately absent: such a panel has a clip region of its own for size and
// constraints, but does not count as clipping its content.
bool Clips(ClipMode mode)
{
    return mode == ClipMode::TextureMask || mode == ClipMode::SoftEdge;
}

// The parameter is not clamped, so a factor outside 0 to 1 gives a point beyond the two ends: from
// 0 to 200 with 1.5 gives 300.
float Lerp(float from, float to, float t) { return from + (to - from) * t; }

// The draw-order depth range of draw call i: from past the previous one's
// last depth to before the next one's first, open at both ends. Sums wrap
// as the script runtime's do.
int32_t WrappingAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic. The
    // largest int plus 1 becomes the smallest int.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Int sizes from floats that may be NaN or huge: halves to even, saturated.
int32_t EvenAtLeastTwo(float size)
{
    // The two shifts drop the lowest bit: 7 becomes 6, while 1 becomes 0 and is then raised to the
    // minimum of 2.
    int32_t v = Mathf::RoundAsInt(size);
    v = (v >> 1) << 1;
    return std::max(v, 2);
}

// Corners (bottom-left, top-left, top-right, bottom-right) of the
// rectangle (x0, y0, x1, y1) at z 0.
void SetCorners(Array<Vector3>& c, Vector4 r)
{
    c[0] = Vector3(r.x, r.y, 0.0f);
    c[1] = Vector3(r.x, r.w, 0.0f);
    c[2] = Vector3(r.z, r.w, 0.0f);
    c[3] = Vector3(r.z, r.y, 0.0f);
}

// A finite value, 0 for NaN and infinities (scene data may hold them).
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Old desktop graphics devices place texels half a pixel off. This engine
// reports its own platform (8) and never needs the shift.
bool NeedsHalfPixelShift()
{
    const int32_t platform = OrvaneEngine::Application::get_platform();
    if (platform != 2 && platform != 5 && platform != 7 && platform != 10)
        return false;
    if (OrvaneEngine::SystemInfo::get_graphicsShaderLevel() >= 40)
        return false;
    const std::string version = ScriptString::ToUtf8(OrvaneEngine::SystemInfo::get_graphicsDeviceVersion());
    return version.find("Direct3D") != std::string::npos;
}

}  // namespace UIPanelSupport


// Holds a panel from Initialize until OnDisable, sorted by ComparePanels. Automatic render queues
// are handed out in this order, so it also decides which panel draws over which.
BufferList<UIPanel*>* UIPanel::allPanels = nullptr;
// Scratch of AreCornersVisible, in the order smallest x, largest x, smallest y, largest y.
Array<float>* UIPanel::tempFloats = nullptr;
// Both GetLocalCorners and GetWorldCorners return this one array, whichever panel is asked, so a
// second call overwrites the first result.
Array<OrvaneEngine::Vector3>* UIPanel::cornerScratch = nullptr;
// Frame of the last pass over all panels. The value -1 lets the next LateUpdate run whatever the
// frame is.
int32_t UIPanel::lastUpdateFrame = -1;

BufferList<UIPanel*>* UIPanel::GetAllPanels()
{
    if (allPanels == nullptr)
        allPanels = BufferList<UIPanel*>::New();
    return allPanels;
}

// Each object is tested separately, so a call creates only what is absent and leaves existing
// lists and their contents alone.
void UIPanel::EnsureLists()
{
    if (widgets == nullptr)
        widgets = BufferList<PelkWidget*>::New();
    if (drawCalls == nullptr)
        drawCalls = BufferList<UIDrawCall*>::New();
    if (cornerScratch == nullptr)
        cornerScratch = Array<Vector3>::New(4);
    if (tempFloats == nullptr)
        tempFloats = Array<float>::New(4);
}

// ---------------------------------------------------------------------------
// Ordering and depth

int32_t UIPanel::ComparePanels(UIPanel* a, UIPanel* b)
{
    // Orders by depth, lowest first. Panels of equal depth are ordered by object id, so their
    // relative order does not depend on when they joined the list.
    if (a == b || !UIPanelSupport::Alive(a) || !UIPanelSupport::Alive(b))
        return 0;
    if (a->depth < b->depth)
        return -1;
    if (a->depth > b->depth)
        return 1;
    return a->GetObjectId() < b->GetObjectId() ? -1 : 1;
}

void UIPanel::SortAllPanels() { GetAllPanels()->Sort(&UIPanel::ComparePanels); }

void UIPanel::set_depth(int32_t value)
{
    if (depth == value)
        return;
    // The new depth must be stored before sorting, because ComparePanels reads it. Sorting at once
    // means the next LateUpdate hands out automatic queues in the new order.
    depth = value;
    SortAllPanels();
}

int32_t UIPanel::NextPanelDepth()
{
    BufferList<UIPanel*>* panels = GetAllPanels();
    if (panels->size == 0)
        return 0;
    // Starting from the smallest int makes the result right when every depth is negative: depths
    // -5 and -2 give -1. An empty list was answered with 0 above, and a largest depth at the top
    // of the int range wraps round.
    int32_t largest = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < panels->size; ++i)
        largest = std::max(largest, (*panels)[i]->depth);
    return UIPanelSupport::WrappingAdd(largest, 1);
}

void UIPanel::set_sortOrder(int32_t value)
{
    if (sortOrder == value)
        return;
    sortOrder = value;
    // Places the draw calls straight away, so the new order reaches them without waiting for the
    // next LateUpdate.
    PlaceDrawCalls();
}

void UIPanel::set_alpha(float value)
{
    // The comparison uses the clamped value, so a request that clamps to the present alpha does no
    // work.
    const float clamped = OrvaneEngine::Mathf::ClampUnit(value);
    if (clamped == alpha)
        return;
    alphaFrame = -1;
    // Visibility depends on inherited alpha. Without this flag, widgets that have not moved would
    // skip the visibility test in UpdateWidgetStates and keep their old state.
    clipChanged = true;
    alpha = clamped;
    EnsureLists();
    for (int32_t i = 0; i < drawCalls->size; ++i)
        (*drawCalls)[i]->geometryDirty = true;
    Invalidate(true);
}

float UIPanel::ComputeEffectiveAlpha(int32_t frame)
{
    // The product along the parent chain is computed once per frame and then reused: an alpha of
    // 0.5 under a parent whose effective alpha is 0.5 gives 0.25. A change within the frame shows
    // only after alphaFrame is reset, which set_alpha and Invalidate do.
    if (alphaFrame != frame)
    {
        alphaFrame = frame;
        PelkRect* parent = GetParentRect();
        effectiveAlpha =
            UIPanelSupport::Alive(parent) ? alpha * PelkRect::CallComputeEffectiveAlpha(parent, frame) : alpha;
    }
    return effectiveAlpha;
}

void UIPanel::Invalidate(bool includeChildren)
{
    alphaFrame = -1;
    PelkRect::Invalidate(includeChildren);
}

// Without a clip mode the panel's size is that of the screen, so there is no rectangle of its own
// for anchors to set. ApplyAnchors returns early on the same condition.
bool UIPanel::CanAnchor() { return clipMode != ClipMode::None; }

// ---------------------------------------------------------------------------
// Widgets and draw calls

void UIPanel::AddWidget(PelkWidget* w)
{
    EnsureLists();
    // Makes the next UpdatePanel refresh the bars of a scroll view on this object, if there is
    // one.
    scrollDirty = true;
    if (widgets->size == 0)
        widgets->Add(w);
    else if (widgetsUnsorted)
    {
        // An insertion point found by comparison means nothing in an unsorted list, so the widget
        // is appended and the whole list sorted.
        widgets->Add(w);
        ResortWidgets();
    }
    else if (PelkWidget::CompareInPanel(w, (*widgets)[0]) == -1)
        widgets->Insert(0, w);
    else
    {
        // Searches from the end for the last entry that the widget does not sort before and
        // inserts behind it, so ties land after the widgets already present. The test against the
        // first entry has failed by now, so the loop finds a place at index 0 at the latest.
        for (int32_t i = widgets->size - 1; i >= 0; --i)
        {
            if (PelkWidget::CompareInPanel(w, (*widgets)[i]) == -1)
                continue;
            widgets->Insert(i + 1, w);
            break;
        }
    }
    // Tries to join an existing batch. When none fits, the call itself requests a full rebuild.
    FindBatchFor(w);
}

void UIPanel::RemoveWidget(PelkWidget* w)
{
    EnsureLists();
    if (!widgets->Remove(w) || !UIPanelSupport::Alive(w->drawCall))
        return;
    UIDrawCall* dc = w->drawCall;
    // A widget at either end of the batch's depth range may have been the one that set that end.
    // FindBatchFor relies on these ends, and only a full rebuild recomputes them. A widget
    // strictly inside the range needs no more than a refill.
    if (w->depth == dc->firstDepth || w->depth == dc->lastDepth)
        rebuildPending = true;
    dc->geometryDirty = true;
    w->drawCall = nullptr;
}

void UIPanel::ResortWidgets()
{
    widgetsUnsorted = false;
    EnsureLists();
    widgets->Sort(&PelkWidget::CompareInPanel);
}

// Tries to put one widget into a batch that already exists, which avoids a full rebuild. A null
// result means either that the widget is not drawn now or that rebuildPending has been set.
UIDrawCall* UIPanel::FindBatchFor(PelkWidget* w)
{
    EnsureLists();
    OrvaneEngine::Material* material = PelkWidget::CallGetMaterial(w);
    OrvaneEngine::Texture* texture = PelkWidget::CallGetMainTexture(w);
    const int32_t d = w->depth;
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = (*drawCalls)[i];
        // With batches spanning depths 0 to 2, 3 to 5 and 7 to 9, the middle one accepts 3 to 6:
        // one past the previous end up to one before the next start. A widget of depth 6 therefore
        // belongs to the middle batch.
        const int32_t low = i == 0 ? std::numeric_limits<int32_t>::min()
                                   : UIPanelSupport::WrappingAdd((*drawCalls)[i - 1]->lastDepth, 1);
        const int32_t high = i + 1 == drawCalls->size
                                 ? std::numeric_limits<int32_t>::max()
                                 : UIPanelSupport::WrappingAdd((*drawCalls)[i + 1]->firstDepth, -1);
        if (d < low || d > high)
            continue;
        if (OrvaneEngine::Object::op_Equality(dc->get_sourceMaterial(), material) &&
            OrvaneEngine::Object::op_Equality(dc->get_texture(), texture))
        {
            // A hidden widget needs no batch, so no rebuild is requested. UpdateWidgetStates calls
            // here again when the widget's geometry is rebuilt while it has no draw call.
            if (!w->IsDrawn())
                return nullptr;
            w->drawCall = dc;
            // A widget without geometry is linked to the batch but adds no vertices, so a refill
            // would change nothing.
            if (w->HasGeometry())
                dc->geometryDirty = true;
            return dc;
        }
        // The first batch whose range takes the depth decides. If its material or texture differs,
        // the widget would have to split it, which only a full rebuild can do.
        rebuildPending = true;
        return nullptr;
    }
    rebuildPending = true;
    return nullptr;
}

void UIPanel::ForceRefresh()
{
    // Only this panel is forced to rebuild, but clearing the frame guard lets a whole pass run
    // again within the same frame. Calling any one panel's LateUpdate is enough, since it serves
    // the entire list.
    rebuildPending = true;
    lastUpdateFrame = -1;
    BufferList<UIPanel*>* panels = GetAllPanels();
    if (panels->size > 0)
        (*panels)[0]->LateUpdate();
}

// ---------------------------------------------------------------------------
// Finding panels

UIPanel* UIPanel::FindFor(OrvaneEngine::Transform* transform, bool createWhenMissing, int32_t layer)
{
    // With createWhenMissing false the caller may receive no panel and has to test for that.
    UIPanel* panel = PelkTools::FindUpward<UIPanel>(transform);
    if (UIPanelSupport::Alive(panel) || !createWhenMissing)
        return panel;
    return PelkTools::BuildUIHierarchy(transform, false, layer);
}

int32_t UIPanel::get_width() { return OrvaneEngine::Mathf::RoundAsInt(GetVisibleSize().x); }

int32_t UIPanel::get_height() { return OrvaneEngine::Mathf::RoundAsInt(GetVisibleSize().y); }

void UIPanel::LocateParentPanel()
{
    OrvaneEngine::Transform* parent = GetTransformCached()->get_parent();
    // The search starts at the parent's object, which leaves this panel out of it. A panel at the
    // root of the hierarchy has no parent panel.
    parentPanel = UIPanelSupport::Alive(parent) ? PelkTools::FindUpward<UIPanel>(parent->get_gameObject()) : nullptr;
}

// ---------------------------------------------------------------------------
// Per-frame work

void UIPanel::LateUpdate()
{
    const int32_t frame = OrvaneEngine::Time::get_frameCount();
    // Every panel may receive this call, but only the first in a frame does the work. The guard is
    // stored before the pass, so a nested call in the same frame returns here.
    if (lastUpdateFrame == frame)
        return;
    lastUpdateFrame = frame;
    BufferList<UIPanel*>* panels = GetAllPanels();
    // All panels are updated before the first one is placed, because the queue numbers below
    // depend on the final number of draw calls in each panel.
    for (int32_t i = 0; i < panels->size; ++i)
        (*panels)[i]->UpdatePanel();

    // The next free queue number. Automatic panels with 3 and 2 draw calls take 3000 to 3002 and
    // 3003 to 3004. A StartingAt panel at 3100 with 4 draw calls then moves this on to 3104.
    int32_t rq = 3000;
    for (int32_t i = 0; i < panels->size; ++i)
    {
        UIPanel* p = (*panels)[i];
        const int32_t count = p->drawCalls->size;
        if (p->queueMode == QueueMode::Automatic)
        {
            // Must be set before the placing call, which derives each draw call's queue from it.
            p->firstQueue = rq;
            p->PlaceDrawCalls();
            rq = UIPanelSupport::WrappingAdd(rq, count);
            continue;
        }
        p->PlaceDrawCalls();
        if (count == 0)
            continue;
        // A StartingAt panel uses one number per draw call, whereas a fixed one puts them all on a
        // single number and so takes up just one.
        const int32_t end =
            UIPanelSupport::WrappingAdd(p->firstQueue, p->queueMode == QueueMode::StartingAt ? count : 1);
        // Taking the larger value keeps a panel with a low explicit queue from pulling later
        // automatic panels back behind those already placed.
        rq = std::max(rq, end);
    }
}

void UIPanel::UpdatePanel()
{
    EnsureLists();
    // Stored before UpdateWidgetStates, which compares it with cullUntil to decide whether culling
    // is paused.
    lastUpdateTime = OrvaneEngine::Time::get_unscaledTime();
    UpdateClipBounds();
    SyncLayer();
    // Runs before the flag is tested, because a changed widget that fits no batch sets
    // rebuildPending here and is then handled in this same frame.
    UpdateWidgetStates();
    if (rebuildPending)
    {
        // Cleared before the rebuild, so a request raised while rebuilding is kept for the next
        // pass.
        rebuildPending = false;
        RebuildAllBatches();
    }
    else
    {
        // The index advances only when the draw call stays. After a removal the next one has moved
        // into this place. A clean batch is not refilled, and a refill that returns false means
        // that nothing is left to draw.
        for (int32_t i = 0; i < drawCalls->size;)
        {
            UIDrawCall* dc = (*drawCalls)[i];
            if (!dc->geometryDirty || RefillBatch(dc))
            {
                ++i;
                continue;
            }
            UIDrawCall::Recycle(dc);
            drawCalls->RemoveAt(i);
        }
    }
    if (scrollDirty)
    {
        scrollDirty = false;
        PelkScrollView* view = GetGameObjectCached()->GetComponent<PelkScrollView>();
        if (UIPanelSupport::Alive(view))
            PelkScrollView::CallRefreshBars(view, true);
    }
}

// Passes a change of the panel object's layer on to its widgets and draw calls. AfterStart records
// the layer on enabling, so only later changes are treated as such.
void UIPanel::SyncLayer()
{
    const int32_t layer = GetGameObjectCached()->get_layer();
    if (layer == lastLayer)
        return;
    lastLayer = layer;
    for (int32_t i = 0; i < widgets->size; ++i)
    {
        PelkWidget* w = (*widgets)[i];
        // Only widgets whose nearest parent rect is this panel are given the layer; those nested
        // under another rect keep theirs.
        if (UIPanelSupport::Alive(w) && w->GetParentRect() == this)
            w->get_gameObject()->set_layer(layer);
    }
    ResolveAnchors();
    for (int32_t i = 0; i < drawCalls->size; ++i)
        (*drawCalls)[i]->get_gameObject()->set_layer(layer);
}

void UIPanel::UpdateWidgetStates()
{
    // While cullWhileMoving is off, a recent move of the clip region makes every widget count as
    // visible. With cullUntil at 10.15, a pass at time 10.1 skips the tests and one at 10.2 makes
    // them again.
    const bool force = !cullWhileMoving && cullUntil > lastUpdateTime;
    if (force != forceVisible)
    {
        forceVisible = force;
        // Both the start and the end of the pause must reach widgets that did not move themselves,
        // so each switch forces a new visibility test for all of them.
        clipChanged = true;
    }
    const bool clipped = get_hasCumulativeClipping();
    const int32_t frame = OrvaneEngine::Time::get_frameCount();
    // The widgets tested below are this panel's: it is tested once for them all.
    const bool present = UIPanelSupport::Alive(this);
    bool anyChanged = false;
    for (int32_t i = 0; i < widgets->size; ++i)
    {
        PelkWidget* w = (*widgets)[i];
        // A widget whose panel is this one is present, enabled and active
        // (PelkWidget's membership): the engine is not asked.
        if (w == nullptr || w->panel != this)
            continue;
        // The transform check stands first, so it runs for each of the panel's widgets even when
        // clipChanged already settles the condition.
        if ((present ? w->CheckTransformInPanel(frame) : w->CheckTransform(frame)) || clipChanged)
        {
            bool byAlpha = true;
            bool byPanel = true;
            if (!forceVisible)
            {
                byAlpha = w->ComputeInheritedAlpha(frame) > 0.001f;
                // The corner test is made only when this panel or an ancestor clips, or when the
                // widget asks to be hidden outside. Otherwise the position does not matter.
                byPanel = clipped || w->hideWhenOutside ? IsWidgetVisible(w) : true;
            }
            w->SetVisibility(byAlpha, byPanel);
        }
        if (!(present ? w->RebuildGeometryInPanel(frame) : w->RebuildGeometry(frame)))
            continue;
        anyChanged = true;
        // Once a rebuild is due, marking or finding single batches is wasted effort, since it
        // regroups every widget. The loop still goes on so that the remaining widgets update their
        // geometry.
        if (rebuildPending)
            continue;
        if (UIPanelSupport::Alive(w->drawCall))
            w->drawCall->geometryDirty = true;
        else
            FindBatchFor(w);
    }
    if (anyChanged && onGeometryChanged != nullptr)
        onGeometryChanged->Invoke();
    // Cleared only after the loop, because the flag applies to every widget in it.
    clipChanged = false;
}

// Links the widget to the batch, counts it and appends its geometry. Render hooks gather in
// pendingRenderHooks until CloseBatch hands them over, so only one batch can be filled at a time.
inline void UIPanel::WriteInto(UIDrawCall* dc, PelkWidget* w, int32_t& count)
{
    w->drawCall = dc;
    ++count;
    if (emitNormals)
        w->AppendGeometry(dc->positions, dc->texCoords, dc->colors, dc->normals, dc->tangents);
    else
        w->AppendGeometry(dc->positions, dc->texCoords, dc->colors, nullptr, nullptr);
    if (w->renderHook != nullptr)
        pendingRenderHooks = ScriptDelegate::Combine(pendingRenderHooks, w->renderHook);
}

void UIPanel::CloseBatch(UIDrawCall* dc, int32_t count)
{
    dc->UploadBatch(count);
    // The combined hooks move to the draw call, and the field is then emptied. Otherwise the next
    // batch would also run the hooks of this one's widgets.
    dc->preRender = static_cast<UIDrawCall::RenderHook*>(pendingRenderHooks);
    pendingRenderHooks = nullptr;
}

void UIPanel::RecycleDrawCalls()
{
    EnsureLists();
    for (int32_t i = 0; i < drawCalls->size; ++i)
        UIDrawCall::Recycle((*drawCalls)[i]);
    drawCalls->Clear();
}

// Offers the old draw calls strictly by position, one per request. If the old order was A, B and
// the new one is B, A, neither is reused: each is compared with the wrong key and recycled, and
// two new ones are created.
UIDrawCall* UIPanel::NextDrawCall(OrvaneEngine::Material* material, OrvaneEngine::Texture* texture,
                                  OrvaneEngine::Shader* shader, int32_t& examined, int32_t previous)
{
    if (examined < previous)
    {
        UIDrawCall* dc = (*drawCalls)[examined++];
        // The key must match and the vertex list must be empty, since new geometry is appended to
        // whatever the list holds.
        if (UIPanelSupport::Alive(dc) && dc->BatchesFor(material, texture, shader) && dc->positions->size == 0)
        {
            // Removes what the last build left behind: the old hook, and the dirty mark that would
            // cause a needless refill.
            dc->preRender = nullptr;
            dc->geometryDirty = false;
            return dc;
        }
        UIDrawCall::Recycle(dc);
    }
    return UIDrawCall::Create(this, material, texture, shader);
}

void UIPanel::KeepBatch(UIDrawCall* dc, int32_t count, int32_t& written, int32_t previous)
{
    // Each opened batch examines one old entry while any remain, and at most one batch is kept per
    // opening. So written never passes examined while old places are being overwritten, and no
    // unexamined draw call is lost. Past the old length, batches are appended.
    if (written < previous)
        (*drawCalls)[written] = dc;
    else
        drawCalls->Add(dc);
    ++written;
    CloseBatch(dc, count);
}

// Walks the sorted widgets and makes one draw call from each run with equal keys. Keys A, A, B, A
// give three draw calls, because joining the last A to the first two would change what is drawn
// over what.
void UIPanel::RebuildAllBatches()
{
    EnsureLists();
    if (widgetsUnsorted)
        ResortWidgets();
    // The draw calls of the last build are taken again, in order, by the
    // batches of the same material, texture and shader: they stay active and
    // keep their material instances. The others are recycled. The list is
    // rewritten in place: a batch is kept at a place already examined.
    const int32_t previous = drawCalls->size;
    int32_t examined = 0;
    int32_t written = 0;
    // Starts as the empty key with present false, so leading widgets that have no material,
    // texture or shader match it and are left without a draw call.
    UIPanelSupport::BatchKey current;
    UIDrawCall* open = nullptr;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->size; ++i)
    {
        PelkWidget* w = (*widgets)[i];
        if (w == nullptr)
            continue;
        // A widget that is hidden or has no geometry does not end the run: widgets with equal keys
        // on both sides of it still share a batch.
        if (!w->IsDrawnIn(this) || !w->HasGeometry())
        {
            w->drawCall = nullptr;
            continue;
        }
        const UIPanelSupport::BatchKey key = UIPanelSupport::BatchKey::Of(w, current);
        if (!key.Equals(current))
        {
            // A batch that received no vertices is not kept, nor used for
            // the next key's widgets.
            if (open != nullptr && open->positions->size > 0)
                KeepBatch(open, count, written, previous);
            else if (open != nullptr)
                UIDrawCall::Recycle(open);
            open = nullptr;
            count = 0;
            current = key;
            // Worked out once when the key changes rather than for each widget, as the test asks
            // the engine about up to three objects.
            current.present = UIPanelSupport::Alive(key.material) || UIPanelSupport::Alive(key.texture) ||
                              UIPanelSupport::Alive(key.shader);
        }
        if (!current.present)
        {
            w->drawCall = nullptr;
            continue;
        }
        if (open == nullptr)
        {
            open = NextDrawCall(current.material, current.texture, current.shader, examined, previous);
            open->firstDepth = w->depth;
            open->lastDepth = w->depth;
            open->clipPanel = this;
        }
        else
        {
            // The range covers every widget written into the batch. FindBatchFor and RemoveWidget
            // depend on both ends being exact.
            open->firstDepth = std::min(open->firstDepth, w->depth);
            open->lastDepth = std::max(open->lastDepth, w->depth);
        }
        WriteInto(open, w, count);
    }
    if (open != nullptr && open->positions->size > 0)
        KeepBatch(open, count, written, previous);
    else if (open != nullptr)
        UIDrawCall::Recycle(open);
    // Old draw calls that no batch asked about are given back. With five old ones and three
    // batches kept from three examined, this recycles places 3 and 4.
    for (int32_t k = examined; k < previous; ++k)
        UIDrawCall::Recycle((*drawCalls)[k]);
    // The places past the new end are emptied before the size shrinks, so the list's storage keeps
    // no pointer to draw calls that were recycled or moved forward.
    for (int32_t k = written; k < previous; ++k)
        (*drawCalls)[k] = nullptr;
    if (written < previous)
        drawCalls->size = written;
}

// Writes one batch again from the widgets already linked to it, without regrouping. False tells
// UpdatePanel to recycle the draw call and drop it from the list.
bool UIPanel::RefillBatch(UIDrawCall* dc)
{
    if (!UIPanelSupport::Alive(dc))
        return false;
    dc->geometryDirty = false;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->size;)
    {
        PelkWidget* w = (*widgets)[i];
        if (!UIPanelSupport::Alive(w))
        {
            // Widgets that no longer exist are removed on the way. The index stays, since the next
            // widget has moved into this place.
            widgets->RemoveAt(i);
            continue;
        }
        ++i;
        // Going through the panel's sorted list, rather than a list per batch, keeps the widgets'
        // drawing order within the batch.
        if (w->drawCall != dc)
            continue;
        if (w->IsDrawnIn(this) && w->HasGeometry())
            WriteInto(dc, w, count);
        else
            w->drawCall = nullptr;
    }
    if (dc->positions->size == 0)
    {
        // Hooks gathered from widgets that wrote no vertices must not pass to the next batch that
        // is closed.
        pendingRenderHooks = nullptr;
        return false;
    }
    CloseBatch(dc, count);
    return true;
}

void UIPanel::PlaceDrawCalls()
{
    EnsureLists();
    if (clipMode != ClipMode::None)
    {
        const Vector4 r = get_finalClipRegion();
        // Stored as centre and half size: a region centred at (10, 20) and 200 by 100 in size
        // becomes (10, 20, 100, 50).
        drawCallClip = Vector4(r.x, r.y, r.z * 0.5f, r.w * 0.5f);
    }
    else
        drawCallClip = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    // The draw calls divide by the half sizes: a zero, NaN or infinite one
    // (broken scene data) takes half the screen, and never less than one
    // pixel, so that no clip parameter becomes NaN or infinite.
    const Vector2 screen = PelkTools::get_screenSize();
    drawCallClip.x = UIPanelSupport::Finite(drawCallClip.x);
    drawCallClip.y = UIPanelSupport::Finite(drawCallClip.y);
    // One test catches zero, NaN and infinity, as Finite turns the last two into 0. A panel
    // without a clip mode also comes this way with its zeros and receives half the screen, 640 by
    // 360 for a screen of 1280 by 720.
    if (UIPanelSupport::Finite(drawCallClip.z) == 0.0f)
        drawCallClip.z = std::max(screen.x * 0.5f, 1.0f);
    if (UIPanelSupport::Finite(drawCallClip.w) == 0.0f)
        drawCallClip.w = std::max(screen.y * 0.5f, 1.0f);
    if (halfPixel)
    {
        drawCallClip.x -= 0.5f;
        drawCallClip.y += 0.5f;
    }

    OrvaneEngine::Transform* t = GetTransformCached();
    Vector3 p;
    if (IsOrthoUI())
    {
        p = t->get_localPosition();
        if (clipMode != ClipMode::None)
        {
            // Rounding is done on the local position, before the parent's transform is applied, so
            // a clipped panel sits on whole units of its parent's space.
            p.x = OrvaneEngine::Mathf::RoundToNearest(p.x);
            p.y = OrvaneEngine::Mathf::RoundToNearest(p.y);
        }
        OrvaneEngine::Transform* parent = t->get_parent();
        if (UIPanelSupport::Alive(parent))
            p = parent->TransformPoint(p);
        p = p + GetBatchShift();
    }
    else
        p = t->get_position();
    const OrvaneEngine::Quaternion r = t->get_rotation();
    const Vector3 s = t->get_lossyScale();
    const bool keep = keepOnScreen && (clipMode == ClipMode::None || clipMode == ClipMode::ConstrainOnly);
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = (*drawCalls)[i];
        OrvaneEngine::Transform* dt = dc->GetTransformCached();
        dt->set_position(p);
        dt->set_rotation(r);
        // The world scale is written as a local scale, so the result matches the panel only while
        // the draw call's object has no scaled parent.
        dt->set_localScale(s);
        // Later batches get higher numbers in list order: from 3000 on, three draw calls take
        // 3000, 3001 and 3002. In Fixed mode they all share firstQueue.
        dc->set_renderQueue(queueMode == QueueMode::Fixed ? firstQueue : UIPanelSupport::WrappingAdd(firstQueue, i));
        dc->keepBounds = keep;
        dc->set_sortingOrder(sortOrder);
        dc->clipMask = clipTexture;
    }
}

// ---------------------------------------------------------------------------
// Clipping

void UIPanel::set_clipMode(ClipMode value)
{
    if (clipMode == value)
        return;
    clipChanged = true;
    clipMode = value;
    // The visible size depends on the mode, so bounds already computed this frame no longer hold.
    boundsFrame = -1;
}

bool UIPanel::get_hasClipping() { return UIPanelSupport::Clips(clipMode); }

int32_t UIPanel::CountClippingPanels()
{
    int32_t count = 0;
    UIPanel* p = this;
    // Counts this panel as well as its ancestors. The step limit ends the walk even if the parent
    // links form a loop.
    for (int32_t steps = 0; UIPanelSupport::Alive(p) && steps < kMaxParentSteps; ++steps, p = p->parentPanel)
        if (UIPanelSupport::Clips(p->clipMode))
            ++count;
    return count;
}

bool UIPanel::get_hasCumulativeClipping() { return CountClippingPanels() != 0; }

bool UIPanel::get_clipsChildren() { return get_hasCumulativeClipping(); }

void UIPanel::SetClipOffset(float x, float y)
{
    if (std::abs(x - clipOffset.x) <= UIPanelSupport::kClipEpsilon &&
        std::abs(y - clipOffset.y) <= UIPanelSupport::kClipEpsilon)
        return;
    clipOffset = Vector2(x, y);
    // Unlike set_baseClipRegion, this also marks the panels below, whose widgets are tested
    // against this panel's bounds. It runs after the offset is stored, and the listeners are told
    // last.
    MarkClipChanged();
    if (onClipShifted != nullptr)
        onClipShifted->Invoke(this);
}

void UIPanel::set_baseClipRegion(Vector4 value)
{
    if (std::abs(value.x - clipRegion.x) <= UIPanelSupport::kClipEpsilon &&
        std::abs(value.y - clipRegion.y) <= UIPanelSupport::kClipEpsilon &&
        std::abs(value.z - clipRegion.z) <= UIPanelSupport::kClipEpsilon &&
        std::abs(value.w - clipRegion.w) <= UIPanelSupport::kClipEpsilon)
        return;
    clipChanged = true;
    // A value of 0 means the region has never changed. The first change stores only 0.001, which
    // starts no noticeable pause, and later changes pause culling until 0.15 after the present
    // time.
    cullUntil = cullUntil == 0.0f ? UIPanelSupport::kClipEpsilon
                                  : OrvaneEngine::Time::get_unscaledTime() + UIPanelSupport::kCullPause;
    // Stored before the scroll view and the listeners are called, so that they read the new
    // region.
    clipRegion = value;
    boundsFrame = -1;
    PelkScrollView* view = GetGameObjectCached()->GetComponent<PelkScrollView>();
    if (UIPanelSupport::Alive(view))
        view->ApplyBarValues();
    if (onClipShifted != nullptr)
        onClipShifted->Invoke(this);
}

// Returns the centre in x and y and the full size in z and w, not the corners. ClipEdges gives the
// corner form. Without a clip mode the centre is the origin and the offset is ignored.
OrvaneEngine::Vector4 UIPanel::get_finalClipRegion()
{
    const Vector2 size = GetVisibleSize();
    if (clipMode == ClipMode::None)
        return Vector4(0.0f, 0.0f, size.x, size.y);
    return Vector4(clipRegion.x + clipOffset.x, clipRegion.y + clipOffset.y, size.x, size.y);
}

OrvaneEngine::Vector4 UIPanel::ClipEdges()
{
    const Vector2 size = GetVisibleSize();
    // With a region centred at (10, 0), 200 by 100 in size, and an offset of (5, 0), the edges are
    // -85, -50, 115 and 50.
    const float x0 = clipOffset.x + clipRegion.x - 0.5f * size.x;
    const float y0 = clipOffset.y + clipRegion.y - 0.5f * size.y;
    return Vector4(x0, y0, x0 + size.x, y0 + size.y);
}

OrvaneEngine::Vector2 UIPanel::GetVisibleSize()
{
    if (clipMode != ClipMode::None)
        return Vector2(clipRegion.z, clipRegion.w);
    return PelkTools::get_screenSize();
}

OrvaneEngine::Vector2 UIPanel::GetScreenSizeVirtual()
{
    const Vector2 screen = PelkTools::get_screenSize();
    PelkRoot* root = GetRoot();
    if (!UIPanelSupport::Alive(root))
        return screen;
    // One factor, taken from the height, scales both axes and so keeps the aspect ratio: 1280 by
    // 720 with a factor of 1.5 gives 1920 by 1080.
    const float factor = root->GetPixelSizeFactorFor(OrvaneEngine::Mathf::RoundAsInt(screen.y));
    return Vector2(screen.x * factor, screen.y * factor);
}

bool UIPanel::IsOrthoUI()
{
    OrvaneEngine::Camera* camera = GetAnchorCamera();
    return UIPanelSupport::Alive(camera) && camera->get_orthographic();
}

OrvaneEngine::Vector3 UIPanel::GetBatchShift()
{
    // The orthographic test also establishes that there is an anchor camera, which is used below
    // without a further test.
    if (!halfPixel || !IsOrthoUI())
        return Vector3(0.0f, 0.0f, 0.0f);
    PelkRoot* root = GetRoot();
    const float factor = UIPanelSupport::Alive(root) ? root->GetPixelSizeFactor() : 1.0f;
    const float f = factor / GetScreenSizeVirtual().y / GetAnchorCamera()->get_orthographicSize();
    return Vector3(-f, f, 0.0f);
}

void UIPanel::MarkClipChanged() { MarkClipChangedBelow(0); }

// Descends through the listed panels whose parentPanel is this one, and the depth limit stops it
// if the parent links form a loop. Each level goes through the whole panel list.
void UIPanel::MarkClipChangedBelow(int32_t depth)
{
    if (depth >= kMaxParentSteps)
        return;
    clipChanged = true;
    boundsFrame = -1;
    cullUntil = cullUntil != 0.0f ? OrvaneEngine::Time::get_unscaledTime() + UIPanelSupport::kCullPause
                                  : UIPanelSupport::kClipEpsilon;
    BufferList<UIPanel*>* panels = GetAllPanels();
    for (int32_t i = 0; i < panels->size; ++i)
    {
        UIPanel* p = (*panels)[i];
        if (p != this && p->parentPanel == this)
            p->MarkClipChangedBelow(depth + 1);
    }
}

void UIPanel::UpdateClipBounds()
{
    const int32_t frame = OrvaneEngine::Time::get_frameCount();
    // Matrix and bounds are computed once per frame and kept until boundsFrame is reset. A panel
    // that is moved after this point is still tested with its earlier matrix in the same frame.
    if (boundsFrame == frame)
        return;
    boundsFrame = frame;
    worldToLocal = GetTransformCached()->get_worldToLocalMatrix();
    const Vector2 half = GetVisibleSize() * 0.5f;
    const Vector2 centre(clipOffset.x + clipRegion.x, clipOffset.y + clipRegion.y);
    clipMin = centre - half;
    clipMax = centre + half;
}

// Tests only this panel's own alpha and clip region, not those of its ancestors. Points exactly on
// an edge count as visible.
bool UIPanel::IsPointVisible(Vector3 worldPoint)
{
    if (alpha < 0.001f)
        return false;
    if (!UIPanelSupport::Clips(clipMode))
        return true;
    UpdateClipBounds();
    const Vector3 p = worldToLocal.MultiplyPointAffine(worldPoint);
    return clipMin.x <= p.x && p.x <= clipMax.x && clipMin.y <= p.y && p.y <= clipMax.y;
}

bool UIPanel::AreCornersVisible(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
{
    UpdateClipBounds();
    EnsureLists();
    const Vector3 points[4] = {worldToLocal.MultiplyPointAffine(a), worldToLocal.MultiplyPointAffine(b),
                               worldToLocal.MultiplyPointAffine(c), worldToLocal.MultiplyPointAffine(d)};
    Array<float>& f = *tempFloats;
    // Seeding with the first corner rather than with zero keeps the origin out of the box when all
    // corners lie on one side of it.
    f[0] = f[1] = points[0].x;
    f[2] = f[3] = points[0].y;
    for (const Vector3& p : points)
    {
        f[0] = std::min(f[0], p.x);
        f[1] = std::max(f[1], p.x);
        f[2] = std::min(f[2], p.y);
        f[3] = std::max(f[3], p.y);
    }
    // Compares the box around the corners, in this panel's space, with the clip bounds. A rotated
    // widget can therefore pass though only its box overlaps. Touching is enough: a box from 100
    // to 150 passes against bounds that end at 100.
    return !(f[1] < clipMin.x || f[3] < clipMin.y || f[0] > clipMax.x || f[2] > clipMax.y);
}

bool UIPanel::IsWidgetVisible(PelkWidget* w)
{
    Vector3 corners[4];
    bool haveCorners = false;
    UIPanel* p = this;
    for (int32_t steps = 0; UIPanelSupport::Alive(p) && steps < kMaxParentSteps; ++steps, p = p->parentPanel)
    {
        // A panel that does not clip is skipped unless the widget wants to be hidden outside, in
        // which case its visible area counts too. The widget must pass at every panel tested on
        // the way up.
        if (!UIPanelSupport::Clips(p->clipMode) && !w->hideWhenOutside)
            continue;
        if (!haveCorners)
        {
            // Fetched only when the first test needs them and copied, so the rest of the walk does
            // not depend on the returned array.
            Array<Vector3>* world = PelkRect::CallGetWorldCorners(w);
            for (uintptr_t k = 0; k < 4; ++k)
                corners[k] = (*world)[k];
            haveCorners = true;
        }
        if (!p->AreCornersVisible(corners[0], corners[1], corners[2], corners[3]))
            return false;
    }
    return true;
}

// Walks up from this panel and returns true on reaching the widget's own panel. The walk gives up
// at the first panel that has no clipping on itself or above, or that has no parent.
bool UIPanel::ClipsWidget(PelkWidget* w)
{
    if (!UIPanelSupport::Alive(w) || !UIPanelSupport::Alive(w->panel))
        return false;
    UIPanel* p = this;
    for (int32_t steps = 0; UIPanelSupport::Alive(p) && steps < kMaxParentSteps; ++steps)
    {
        if (p == w->panel)
            return true;
        if (p->CountClippingPanels() == 0 || !UIPanelSupport::Alive(p->parentPanel))
            return false;
        p = p->parentPanel;
    }
    return false;
}

// With a clip mode the local corners are the source, and GetWorldCorners transforms them. Without
// one the world corners are the source, converted back here. Each method calls the other in just
// one of the two cases, so they do not recurse without end.
Array<OrvaneEngine::Vector3>* UIPanel::GetLocalCorners()
{
    EnsureLists();
    Array<Vector3>& c = *cornerScratch;
    if (clipMode != ClipMode::None)
    {
        UIPanelSupport::SetCorners(c, ClipEdges());
        return cornerScratch;
    }
    GetWorldCorners();
    OrvaneEngine::Transform* t = GetTransformCached();
    // Converts in place: GetWorldCorners has just filled this same array.
    for (uintptr_t k = 0; k < 4; ++k)
        c[k] = t->InverseTransformPoint(c[k]);
    return cornerScratch;
}

Array<OrvaneEngine::Vector3>* UIPanel::GetWorldCorners()
{
    EnsureLists();
    Array<Vector3>& c = *cornerScratch;
    if (clipMode != ClipMode::None)
    {
        GetLocalCorners();
        OrvaneEngine::Transform* t = GetTransformCached();
        for (uintptr_t k = 0; k < 4; ++k)
            c[k] = t->TransformPoint(c[k]);
        return cornerScratch;
    }
    OrvaneEngine::Camera* camera = GetAnchorCamera();
    if (UIPanelSupport::Alive(camera))
    {
        Array<Vector3>* view = PelkTools::CameraCorners(camera, GetCameraRayDistance(), nullptr);
        for (uintptr_t k = 0; k < 4; ++k)
            c[k] = (*view)[k];
        return cornerScratch;
    }
    const Vector2 size = GetVisibleSize();
    // With neither clip mode nor camera, the corners are a rectangle of the screen's size around
    // the world origin, moved to the panel only when sidesFollowPosition is set.
    UIPanelSupport::SetCorners(c, Vector4(-0.5f * size.x, -0.5f * size.y, 0.5f * size.x, 0.5f * size.y));
    if (sidesFollowPosition)
    {
        const Vector3 position = GetTransformCached()->get_position();
        for (uintptr_t k = 0; k < 4; ++k)
            c[k] = c[k] + position;
    }
    return cornerScratch;
}

Array<OrvaneEngine::Vector3>* UIPanel::GetSidePoints(OrvaneEngine::Transform* relativeTo)
{
    if (clipMode != ClipMode::None)
    {
        const Vector4 e = ClipEdges();
        const float x0 = e.x, y0 = e.y, x1 = e.z, y1 = e.w;
        const float cx = (x0 + x1) * 0.5f;
        const float cy = (y0 + y1) * 0.5f;
        Array<Vector3>& s = *PelkRect::sideScratch;
        OrvaneEngine::Transform* t = GetTransformCached();
        // The order is left, top, right, bottom. The anchor code depends on it, reading x from
        // sides 0 and 2 and y from sides 3 and 1.
        const Vector3 local[4] = {{x0, cy, 0.0f}, {cx, y1, 0.0f}, {x1, cy, 0.0f}, {cx, y0, 0.0f}};
        for (uintptr_t k = 0; k < 4; ++k)
        {
            s[k] = t->TransformPoint(local[k]);
            // Each point goes through world space first. Without a relative transform the results
            // stay in world space.
            if (UIPanelSupport::Alive(relativeTo))
                s[k] = relativeTo->InverseTransformPoint(s[k]);
        }
        return PelkRect::sideScratch;
    }
    OrvaneEngine::Camera* camera = GetAnchorCamera();
    // A camera alone is not enough: unless the sides follow the panel's position, the base class
    // supplies them.
    if (UIPanelSupport::Alive(camera) && sidesFollowPosition)
    {
        Array<Vector3>* view = PelkTools::CameraSides(camera, GetCameraRayDistance(), nullptr);
        Array<Vector3>& s = *PelkRect::sideScratch;
        const Vector3 position = GetTransformCached()->get_position();
        for (uintptr_t k = 0; k < 4; ++k)
        {
            s[k] = (*view)[k] + position;
            if (UIPanelSupport::Alive(relativeTo))
                s[k] = relativeTo->InverseTransformPoint(s[k]);
        }
        return PelkRect::sideScratch;
    }
    return PelkRect::GetSidePoints(relativeTo);
}

void UIPanel::ApplyAnchors()
{
    if (clipMode == ClipMode::None)
        return;
    OrvaneEngine::Transform* t = GetTransformCached();
    OrvaneEngine::Transform* parent = t->get_parent();
    const Vector2 size = GetVisibleSize();
    const Vector3 o = t->get_localPosition();
    float left = clipRegion.x - 0.5f * size.x;
    float right = clipRegion.x + 0.5f * size.x;
    float bottom = clipRegion.y - 0.5f * size.y;
    float top = clipRegion.y + 0.5f * size.y;
    // Overwrites only the edges whose side has a target, which is why all four have values
    // beforehand.
    ResolveEdges(parent, left, bottom, right, top);

    // Anchored edges arrive in the parent's space, whereas clipRegion is relative to the panel and
    // excludes the offset. A left edge at 100, with the panel at 30 and an offset of 10, becomes
    // 60.
    left -= o.x + clipOffset.x;
    right -= o.x + clipOffset.x;
    bottom -= o.y + clipOffset.y;
    top -= o.y + clipOffset.y;
    // The width is never less than 2 nor less than the soft border, so anchors that cross over
    // cannot give a negative size.
    const float w = std::max(right - left, std::max(2.0f, clipSoftness.x));
    const float h = std::max(top - bottom, std::max(2.0f, clipSoftness.y));
    set_baseClipRegion(Vector4(UIPanelSupport::Finite(UIPanelSupport::Lerp(left, right, 0.5f)),
                               UIPanelSupport::Finite(UIPanelSupport::Lerp(bottom, top, 0.5f)),
                               UIPanelSupport::Finite(w), UIPanelSupport::Finite(h)));
}

void UIPanel::PlaceRect(float x, float y, float w, float h)
{
    // Even sizes have whole halves, so with the rounded centre all edges fall on whole numbers:
    // centre 10 and width 100 give -40 and 60.
    const int32_t fw = UIPanelSupport::EvenAtLeastTwo(w);
    const int32_t fh = UIPanelSupport::EvenAtLeastTwo(h);
    set_baseClipRegion(Vector4(static_cast<float>(OrvaneEngine::Mathf::RoundAsInt(x)),
                               static_cast<float>(OrvaneEngine::Mathf::RoundAsInt(y)), static_cast<float>(fw),
                               static_cast<float>(fh)));
    if (!IsAnchored())
        return;
    FitAnchorOffsets(GetTransformCached()->get_parent(), x, y, w, h);
}

namespace UIPanelSupport {

// One anchored edge from its target: between the target's side points
// (x of sides 0 and 2, or y of sides 3 and 1) or at the target seen through
// the cameras, plus the offset.
float AnchoredEdge(UIPanel* panel, PelkRect::SideAnchor* side, OrvaneEngine::Transform* parent, bool vertical)
{
    PelkRect::Points* sides = side->GetTargetSides(parent);
    if (sides != nullptr)
    {
        // With target sides at 0 and 200, a factor of 0.5 and an offset of -10, the edge lies at
        // 90.
        const float from = vertical ? (*sides)[3].y : (*sides)[0].x;
        const float to = vertical ? (*sides)[1].y : (*sides)[2].x;
        return Lerp(from, to, side->factor) + static_cast<float>(side->offset);
    }
    // A target without sides is treated as a single point, so the factor plays no part and only
    // the offset moves the edge.
    const Vector3 q = panel->AnchorLocalPoint(side, parent);
    return (vertical ? q.y : q.x) + static_cast<float>(side->offset);
}

bool HasTarget(PelkRect::SideAnchor* side) { return side != nullptr && Alive(side->target); }

}  // namespace UIPanelSupport

void UIPanel::ResolveEdges(OrvaneEngine::Transform* parent, float& left, float& bottom, float& right, float& top)
{
    // The order must match the edges array below, where odd indices are the vertical pair, bottom
    // and top.
    SideAnchor* const sides[4] = {leftSide, bottomSide, rightSide, topSide};
    const bool shared = HasAllAnchors() && OrvaneEngine::Object::op_Equality(leftSide->target, rightSide->target) &&
                        OrvaneEngine::Object::op_Equality(leftSide->target, bottomSide->target) &&
                        OrvaneEngine::Object::op_Equality(leftSide->target, topSide->target);
    if (shared)
    {
        // With one target for all four sides, a single query serves every edge.
        Points* s = leftSide->GetTargetSides(parent);
        if (s != nullptr)
        {
            // Copied first: the side points live in a shared array.
            const Vector3 s0 = (*s)[0], s1 = (*s)[1], s2 = (*s)[2], s3 = (*s)[3];
            left = UIPanelSupport::Lerp(s0.x, s2.x, leftSide->factor) + static_cast<float>(leftSide->offset);
            right = UIPanelSupport::Lerp(s0.x, s2.x, rightSide->factor) + static_cast<float>(rightSide->offset);
            bottom = UIPanelSupport::Lerp(s3.y, s1.y, bottomSide->factor) + static_cast<float>(bottomSide->offset);
            top = UIPanelSupport::Lerp(s3.y, s1.y, topSide->factor) + static_cast<float>(topSide->offset);
            return;
        }
        // All edges start from the same point, so the rectangle's size comes from the offsets
        // alone: -50 on the left and 50 on the right make it 100 wide.
        const Vector3 q = AnchorLocalPoint(leftSide, parent);
        left = q.x + static_cast<float>(leftSide->offset);
        right = q.x + static_cast<float>(rightSide->offset);
        bottom = q.y + static_cast<float>(bottomSide->offset);
        top = q.y + static_cast<float>(topSide->offset);
        return;
    }
    float* const edges[4] = {&left, &bottom, &right, &top};
    // An edge whose side has no target keeps the value the caller passed in.
    for (int k = 0; k < 4; ++k)
        if (UIPanelSupport::HasTarget(sides[k]))
            *edges[k] = UIPanelSupport::AnchoredEdge(this, sides[k], parent, k % 2 == 1);
}

void UIPanel::FitAnchorOffsets(OrvaneEngine::Transform* parent, float x, float y, float w, float h)
{
    if (UIPanelSupport::HasTarget(leftSide))
        leftSide->FitOffsetX(parent, x);
    if (UIPanelSupport::HasTarget(rightSide))
        rightSide->FitOffsetX(parent, x + w);
    if (UIPanelSupport::HasTarget(bottomSide))
        bottomSide->FitOffsetY(parent, y);
    if (UIPanelSupport::HasTarget(topSide))
        topSide->FitOffsetY(parent, y + h);
}

OrvaneEngine::Vector3 UIPanel::ConstrainOffsetFor(Vector2 min, Vector2 max)
{
    const Vector4 r = get_finalClipRegion();
    // Turns centre and size into corners. A region of 200 by 100 at the origin spans (-100, -50)
    // to (100, 50), and a soft border of 10 each way shrinks that to (-90, -40) to (90, 40).
    Vector2 areaMin(r.x - r.z * 0.5f, r.y - r.w * 0.5f);
    Vector2 areaMax(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    if (padSoftBorder && clipMode == ClipMode::SoftEdge)
    {
        areaMin = areaMin + clipSoftness;
        areaMax = areaMax - clipSoftness;
    }
    const Vector2 offset = PelkMathUtil::FitRectInside(min, max, areaMin, areaMax);
    return Vector3(offset.x, offset.y, 0.0f);
}

bool UIPanel::ConstrainTargetWithinBounds(OrvaneEngine::Transform* target, OrvaneEngine::Bounds& bounds,
                                          bool immediate)
{
    Vector3 min = bounds.get_min();
    Vector3 max = bounds.get_max();
    float ps = 1.0f;
    // Without a clip mode the area is the screen's size in pixels, so the bounds are divided by
    // the root's pixel factor and the offset is multiplied back. With a factor of 2, an edge at
    // 400 is tested as 200, and an offset of -20 moves the target by -40.
    PelkRoot* root = clipMode == ClipMode::None ? GetRoot() : nullptr;
    if (UIPanelSupport::Alive(root))
        ps = root->GetPixelSizeFactor();
    if (ps != 1.0f)
    {
        min = min / ps;
        max = max / ps;
    }
    const Vector3 offset = CallConstrainOffsetFor(this, Vector2(min.x, min.y), Vector2(max.x, max.y)) * ps;
    // Written as a negated comparison so that a NaN offset also counts as nothing to move.
    if (!(offset.get_lengthSquared() > 0.0f))
        return false;
    if (immediate)
    {
        target->set_localPosition(target->get_localPosition() + offset);
        // The caller's bounds move along with the target, so they still describe it afterwards.
        // The spring branch below leaves them unchanged, since the target has yet to move.
        bounds.set_center(bounds.get_center() + offset);
        PelkSpringPosition* spring = target->GetComponent<PelkSpringPosition>();
        // A spring still running from an earlier call would pull the target away from the position
        // just set.
        if (UIPanelSupport::Alive(spring))
            spring->set_enabled(false);
        return true;
    }
    PelkSpringPosition* spring =
        PelkSpringPosition::Begin(target->get_gameObject(), target->get_localPosition() + offset, 13.0f);
    // The destination is a local position, so the spring has to work in local space.
    spring->worldSpace = false;
    spring->ignoreTimeScale = true;
    return true;
}

bool UIPanel::KeepTargetInsideClip(OrvaneEngine::Transform* target, bool immediate)
{
    // The bounds are measured in this panel's space and belong to this call, so any adjustment
    // made to them is dropped.
    OrvaneEngine::Bounds bounds = PelkMathUtil::RelativeWidgetBounds(GetTransformCached(), target);
    return ConstrainTargetWithinBounds(target, bounds, immediate);
}

// ---------------------------------------------------------------------------
// Lifecycle

void UIPanel::Awake()
{
    EnsureLists();
    GetGameObjectCached();
    GetTransformCached();
    halfPixel = UIPanelSupport::NeedsHalfPixelShift();
}

// Records the layer at the start, so the first SyncLayer does not take it for a change.
void UIPanel::AfterStart() { lastLayer = GetGameObjectCached()->get_layer(); }

void UIPanel::OnEnable()
{
    rebuildPending = true;
    boundsFrame = -1;
    alphaFrame = -1;
    AfterStart();
    PelkRect::OnEnable();
    // Reset a second time because anything that reads the bounds while the base class is being
    // enabled stamps them as current for this frame.
    boundsFrame = -1;
}

void UIPanel::Initialize()
{
    EnsureLists();
    BufferList<UIPanel*>* panels = GetAllPanels();
    // Being in the list marks the panel as initialized, so repeated calls do nothing. OnDisable
    // removes it, and that allows a later call to run in full again.
    if (panels->Contains(this))
        return;
    PelkRect::Initialize();
    // Must come before the body test below, because only a panel without a parent panel is given a
    // rigidbody.
    LocateParentPanel();
    OrvaneEngine::GameObject* go = GetGameObjectCached();
    if (!UIPanelSupport::Alive(go->GetComponent<OrvaneEngine::Rigidbody>()) && !UIPanelSupport::Alive(parentPanel))
    {
        OrvaneEngine::Camera* camera = GetAnchorCamera();
        UICamera* events = UIPanelSupport::Alive(camera) ? camera->GetComponent<UICamera>() : nullptr;
        if (UIPanelSupport::Alive(events) &&
            (events->eventKind == UICamera::EventKind::Scene3D || events->eventKind == UICamera::EventKind::Widgets3D))
        {
            OrvaneEngine::Rigidbody* body = go->AddComponent<OrvaneEngine::Rigidbody>();
            // A kinematic body without gravity is not moved by the physics simulation, so the
            // panel stays where its transform puts it.
            body->set_isKinematic(true);
            body->set_useGravity(false);
        }
    }
    rebuildPending = true;
    boundsFrame = -1;
    alphaFrame = -1;
    // Joins the list last, once its parent panel is known and its cached state is reset.
    panels->Add(this);
    SortAllPanels();
}

void UIPanel::OnParentChanged()
{
    PelkRect::OnParentChanged();
    // The cached parent panel feeds the clip counting and the visibility walks, so it has to
    // follow every change in the hierarchy.
    LocateParentPanel();
}

void UIPanel::OnDisable()
{
    RecycleDrawCalls();
    BufferList<UIPanel*>* panels = GetAllPanels();
    panels->Remove(this);
    boundsFrame = -1;
    alphaFrame = -1;
    // When the last panel leaves, the shared draw calls are destroyed as well. The guard is
    // cleared so that a panel enabled later in the same frame can still be updated in it.
    if (panels->size == 0)
    {
        UIDrawCall::DestroyAll();
        lastUpdateFrame = -1;
    }
    PelkRect::OnDisable();
}

namespace UIPanelSupport {

ScriptClass* PanelClass() { return ScriptClassOf<UIPanel*>(); }

// The position in this array is the slot index passed to CallTyped, and the count passed with it
// must equal the array's length.
constexpr const char* kPanelSlotNames[] = {"ConstrainOffsetFor"};

}  // namespace UIPanelSupport

// ConstrainTargetWithinBounds calls through this slot rather than calling the method directly, so
// the operation is looked up on the panel it is given.
OrvaneEngine::Vector3 UIPanel::CallConstrainOffsetFor(UIPanel* panel, Vector2 min, Vector2 max)
{
    static PelkVirtualSlots slots(&UIPanelSupport::PanelClass, UIPanelSupport::kPanelSlotNames, 1);
    return slots.CallTyped<Vector3>(panel, 0, min, max);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::UIPanel::GeometryChangedHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::UIPanel::ClipMovedHandler, System::MulticastDelegate);
ORVANE_SCRIPT_ENUM(Pelk::ClipMode);
ORVANE_SCRIPT_ENUM(Pelk::QueueMode);

// The methods entered as VIRTUAL_METHOD are the same ones that have a typed body at the end, so an
// override that is added, renamed or removed has to change in both lists.
ORVANE_SCRIPT_CLASS(Pelk::UIPanel, Pelk::PelkRect,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::UIPanel::kComponentMenu),
                    FIELD(onGeometryChanged), FIELD(listedInTools), FIELD(emitNormals), FIELD(staticWidgets),
                    FIELD(cullWhileMoving), FIELD(keepOnScreen), FIELD(sidesFollowPosition), FIELD(padSoftBorder),
                    FIELD(queueMode), FIELD(firstQueue), FIELD(widgets), FIELD(drawCalls), FIELD(worldToLocal),
                    FIELD(drawCallClip), FIELD(onClipShifted), FIELD(clipTexture), FIELD(alpha), FIELD(clipMode),
                    FIELD(clipRegion), FIELD(clipSoftness), FIELD(depth), FIELD(sortOrder), FIELD(rebuildPending),
                    FIELD(clipChanged), FIELD(clipOffset), FIELD(cullUntil), FIELD(lastUpdateTime),
                    FIELD(boundsFrame), FIELD(alphaFrame), FIELD(lastLayer), FIELD(clipMin), FIELD(clipMax),
                    FIELD(halfPixel), FIELD(widgetsUnsorted), FIELD(scrollDirty), FIELD(parentPanel),
                    FIELD(pendingRenderHooks), FIELD(forceVisible), STATIC_FIELD(allPanels), STATIC_FIELD(tempFloats),
                    STATIC_FIELD(cornerScratch), STATIC_FIELD(lastUpdateFrame),
                    // Overrides of the rect's virtual operations.
                    VIRTUAL_METHOD(CanAnchor), VIRTUAL_METHOD(get_alpha), VIRTUAL_METHOD(set_alpha),
                    VIRTUAL_METHOD(ComputeEffectiveAlpha), VIRTUAL_METHOD(GetLocalCorners),
                    VIRTUAL_METHOD(GetWorldCorners), VIRTUAL_METHOD(Invalidate), VIRTUAL_METHOD(GetSidePoints),
                    VIRTUAL_METHOD(OnEnable), VIRTUAL_METHOD(Initialize), VIRTUAL_METHOD(OnDisable),
                    VIRTUAL_METHOD(ApplyAnchors), VIRTUAL_METHOD(PlaceRect), VIRTUAL_METHOD(OnParentChanged),
                    VIRTUAL_METHOD(AfterStart), VIRTUAL_METHOD(ConstrainOffsetFor),
                    // Engine messages and the rest.
                    METHOD(Awake), METHOD(LateUpdate), METHOD(ComparePanels), METHOD(get_depth),
                    METHOD(set_depth), METHOD(NextPanelDepth), METHOD(get_sortOrder), METHOD(set_sortOrder),
                    METHOD(AddWidget), METHOD(RemoveWidget), METHOD(ResortWidgets), METHOD(RequestRebuild),
                    METHOD(FindBatchFor), METHOD(ForceRefresh), METHOD(FindFor), METHOD(get_width),
                    METHOD(get_height), METHOD(get_parentPanel), METHOD(LocateParentPanel), METHOD(UpdatePanel),
                    METHOD(RebuildAllBatches), METHOD(RefillBatch), METHOD(PlaceDrawCalls), METHOD(get_clipMode),
                    METHOD(set_clipMode), METHOD(get_hasClipping), METHOD(CountClippingPanels),
                    METHOD(get_hasCumulativeClipping), METHOD(get_clipsChildren), METHOD(GetClipOffset),
                    METHOD(SetClipOffset), METHOD(get_baseClipRegion), METHOD(set_baseClipRegion),
                    METHOD(get_clipRange), METHOD(set_clipRange), METHOD(get_finalClipRegion),
                    METHOD(GetClipSoftness), METHOD(SetClipSoftness), METHOD(get_clipTexture),
                    METHOD(set_clipTexture), METHOD(GetVisibleSize), METHOD(GetScreenSizeVirtual), METHOD(IsOrthoUI),
                    METHOD(UsesHalfPixelShift), METHOD(GetBatchShift), METHOD(MarkClipChanged),
                    METHOD(UpdateClipBounds), METHOD(IsPointVisible), METHOD(AreCornersVisible),
                    METHOD(IsWidgetVisible), METHOD(ClipsWidget), METHOD(ConstrainTargetWithinBounds),
                    METHOD(KeepTargetInsideClip));

// The overrides' typed bodies: widgets ask their panel for its effective
// alpha every frame, which must not box its result.
PELK_NATIVE_BODY(Pelk::UIPanel, CanAnchor);
PELK_NATIVE_BODY(Pelk::UIPanel, get_alpha);
PELK_NATIVE_BODY(Pelk::UIPanel, set_alpha);
PELK_NATIVE_BODY(Pelk::UIPanel, ComputeEffectiveAlpha);
PELK_NATIVE_BODY(Pelk::UIPanel, GetLocalCorners);
PELK_NATIVE_BODY(Pelk::UIPanel, GetWorldCorners);
PELK_NATIVE_BODY(Pelk::UIPanel, Invalidate);
PELK_NATIVE_BODY(Pelk::UIPanel, GetSidePoints);
PELK_NATIVE_BODY(Pelk::UIPanel, OnEnable);
PELK_NATIVE_BODY(Pelk::UIPanel, Initialize);
PELK_NATIVE_BODY(Pelk::UIPanel, OnDisable);
PELK_NATIVE_BODY(Pelk::UIPanel, ApplyAnchors);
PELK_NATIVE_BODY(Pelk::UIPanel, PlaceRect);
PELK_NATIVE_BODY(Pelk::UIPanel, OnParentChanged);
PELK_NATIVE_BODY(Pelk::UIPanel, AfterStart);
PELK_NATIVE_BODY(Pelk::UIPanel, ConstrainOffsetFor);
