/*
 * Implements the toolkit's basic widget: a sized, pivoted, coloured rectangle that joins a panel
 * and keeps geometry for it. Setters store a value and then call MarkChanged or Invalidate through
 * the slots, so a subclass's version runs; the versions here set changed. TestMove sets moved when
 * the rectangle shifts within the panel. RebuildGeometryWith uses up both flags, refilling the
 * geometry or only transforming it again, and returns whether it needs drawing anew. Alpha is
 * multiplied down the parent chain and kept per frame under alphaFrame.
 */
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

namespace Pelk {

namespace {

using OrvaneEngine::Mathf;
using OrvaneEngine::Object;
using Vector3 = OrvaneEngine::Vector3;

// Slot numbers of the widget's own virtual operations, in the same order as kWidgetSlotNames,
// because a method is found by the name standing at its number. kWidgetSlotCount stays last, and
// may not pass PelkVirtualSlots::kMaxSlots (17 of 24 are used).
enum WidgetSlot {
    kGetLocalSize, kGetDrawingRect, kGetMaterial, kSetMaterial, kGetMainTexture, kSetMainTexture, kGetShader,
    kSetShader, kMarkChanged, kAwake, kAdoptLegacyScale, kSnapToPixels, kGetMinWidth, kGetMinHeight, kGetBorder,
    kSetBorder, kFillGeometry, kWidgetSlotCount
};
// Spelled exactly as the methods are registered at the end of the file. A misspelled name compiles
// but leaves its slot empty, and an entry left out becomes a null name.
constexpr const char* kWidgetSlotNames[kWidgetSlotCount] = {
    "GetLocalSize",  "GetDrawingRect", "get_material",  "set_material",  "get_mainTexture", "set_mainTexture",
    "get_shader",    "set_shader",     "MarkChanged",   "Awake",         "AdoptLegacyScale", "SnapToPixels",
    "get_minWidth",  "get_minHeight",  "get_border",    "set_border",    "FillGeometry"};

ScriptClass* WidgetClass() { return ScriptClassOf<PelkWidget*>(); }

// constinit makes the compiler refuse a table that would need construction at run time. The class
// is passed as a function so that its record is asked for on first use, not while statics are
// being set up.
constinit PelkVirtualSlots s_WidgetSlots(&WidgetClass, kWidgetSlotNames, kWidgetSlotCount);

PelkVirtualSlots& WidgetSlots() { return s_WidgetSlots; }

ScriptClass* RectDeclaringClass() { return ScriptClassOf<PelkRect*>(); }
ScriptClass* PanelWidgetClass() { return ScriptClassOf<UIPanel*>(); }

// The method a rect class runs for one of the operations PelkRect declares.
ScriptMethod* RectMethodOf(ScriptClass* klass, const char* name)
{
    // Declared on PelkRect, then mapped to the class's own implementation: two classes that give
    // the same pointer run the same body, which is how the callers compare them.
    ScriptMethod* declared = RectDeclaringClass()->FindMethod(name, -1, kSearchThisClassOnly);
    return declared != nullptr ? klass->ImplementationOf(declared) : nullptr;
}

ScriptMethod* EffectiveAlphaMethodOf(ScriptClass* klass) { return RectMethodOf(klass, "ComputeEffectiveAlpha"); }

// The pivot's column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom).
int32_t Column(PivotPoint pivot) { return static_cast<int32_t>(pivot) % 3; }
// Column and Row need PivotPoint to be numbered row by row from the top left. Value 5, for
// example, is column 2 and row 1: the middle of the right side.
int32_t Row(PivotPoint pivot) { return static_cast<int32_t>(pivot) / 3; }

// The size change made even (an odd pixel would put the centre between pixels).
int32_t EvenDelta(int32_t from, int32_t to)
{
    // Subtracted as unsigned so that extreme sizes wrap instead of overflowing. Odd changes round
    // downwards: 100 to 105 gives 4, 105 to 100 gives -6, and 100 to 101 gives 0, for which the
    // callers move nothing.
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
    return d - (d & 1);
}

// Two NaNs count as equal. With a plain comparison a NaN alpha would differ from itself, and
// RebuildGeometryWith would refill the widget on every call.
bool Differs(float a, float b) { return !(a == b) && !(std::isnan(a) && std::isnan(b)); }

bool DiffersColor(const OrvaneEngine::Color& a, const OrvaneEngine::Color& b)
{
    return Differs(a.r, b.r) || Differs(a.g, b.g) || Differs(a.b, b.b) || Differs(a.a, b.a);
}

bool DiffersVector4(const OrvaneEngine::Vector4& a, const OrvaneEngine::Vector4& b)
{
    return Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(a.z, b.z) || Differs(a.w, b.w);
}

// Where the region is at its default the full rectangle is kept.
float Narrowed(float from, float to, float fraction, float defaultFraction)
{
    // The edge is returned as it is, so an undivided rectangle takes on no rounding error from the
    // interpolation.
    return fraction == defaultFraction ? (defaultFraction == 0.0f ? from : to)
                                       : Mathf::Interpolate(from, to, fraction);
}

}  // namespace

// The four-point cornerBuffer is shared by GetLocalCorners, GetWorldCorners and GetSidePoints.
// What one of them returns holds only until the next such call on the same widget, so copy any
// point that must last longer.
PelkWidget::PelkWidget() : geometry(WidgetGeometry::New()), cornerBuffer(Points::New(4)) {}

// ---- Size, colour, pivot ----

void PelkWidget::set_width(int32_t value)
{
    // Raised to the minimum before the comparison, so asking for too little when already at the
    // minimum does nothing. Under FromHeight the width follows from the height and cannot be set
    // here.
    value = std::max(value, CallGetMinWidth(this));
    if (value == width || aspectLock == AspectLock::FromHeight)
        return;
    if (!CallIsAnchoredX(this))
    {
        SetSize(value, height);
        return;
    }
    // An anchored widget takes its size from its sides, so the edges are moved and width is not
    // written here. The amounts passed are shifts of the left, bottom, right and top edges.
    const bool left = IsAlive(leftSide->target), right = IsAlive(rightSide->target);
    const float grow = static_cast<float>(value) - static_cast<float>(width);
    if (left && right)
    {
        // The pivot's side stays put. Going from 100 to 130, a left pivot moves the right edge by
        // 30, a right pivot moves the left edge by -30, and a centre pivot moves them by -15 and
        // 15.
        const int32_t column = Column(pivot);
        if (column == 0)
            PelkMathUtil::MoveWidgetEdges(this, 0.0f, 0.0f, grow, 0.0f);
        else if (column == 2)
            PelkMathUtil::MoveWidgetEdges(this, -grow, 0.0f, 0.0f, 0.0f);
        else if (const int32_t d = EvenDelta(width, value); d != 0)
            PelkMathUtil::MoveWidgetEdges(this, static_cast<float>(-(d / 2)), 0.0f, static_cast<float>(d / 2), 0.0f);
    }
    else if (left)
        PelkMathUtil::MoveWidgetEdges(this, 0.0f, 0.0f, grow, 0.0f);
    else
        PelkMathUtil::MoveWidgetEdges(this, -grow, 0.0f, 0.0f, 0.0f);
}

void PelkWidget::set_height(int32_t value)
{
    // Mirrors set_width: the minimum is applied first, and under FromWidth the height follows from
    // the width.
    value = std::max(value, CallGetMinHeight(this));
    if (value == height || aspectLock == AspectLock::FromWidth)
        return;
    if (!CallIsAnchoredY(this))
    {
        SetSize(width, value);
        return;
    }
    const bool bottom = IsAlive(bottomSide->target), top = IsAlive(topSide->target);
    const float grow = static_cast<float>(value) - static_cast<float>(height);
    if (bottom && top)
    {
        // y grows upwards, so with a top pivot a widget 20 taller has its bottom edge moved by
        // -20, and with a bottom pivot its top edge by 20.
        const int32_t row = Row(pivot);
        if (row == 0)
            PelkMathUtil::MoveWidgetEdges(this, 0.0f, -grow, 0.0f, 0.0f);
        else if (row == 2)
            PelkMathUtil::MoveWidgetEdges(this, 0.0f, 0.0f, 0.0f, grow);
        else if (const int32_t d = EvenDelta(height, value); d != 0)
            PelkMathUtil::MoveWidgetEdges(this, 0.0f, static_cast<float>(-(d / 2)), 0.0f, static_cast<float>(d / 2));
    }
    else if (bottom)
        PelkMathUtil::MoveWidgetEdges(this, 0.0f, 0.0f, 0.0f, grow);
    else
        PelkMathUtil::MoveWidgetEdges(this, 0.0f, -grow, 0.0f, 0.0f);
}

void PelkWidget::SetSize(int32_t w, int32_t h)
{
    if (w == width && h == height)
        return;
    // Both sizes are stored, then one value is derived. When free, 200 by 100 records an aspect of
    // 2, and a height of 0 records 0. Under FromHeight a height of 50 with aspect 2 makes the
    // width 100, whatever w was. The other lock derives the height, unless aspect is 0, which
    // would divide by zero.
    width = w;
    height = h;
    if (aspectLock == AspectLock::Free)
        aspect = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
    else if (aspectLock == AspectLock::FromHeight)
        width = Mathf::RoundAsInt(static_cast<float>(h) * aspect);
    else if (aspect != 0.0f)
        height = Mathf::RoundAsInt(static_cast<float>(w) / aspect);
    // Set here because MarkChanged returns early on an inactive widget; the resize is then still
    // remembered as a move.
    moved = true;
    if (keepColliderSized)
        FitCollider();
    CallMarkChanged(this);
}

void PelkWidget::set_color(Color value)
{
    if (!DiffersColor(value, color))
        return;
    // Compared before color is overwritten. Only an alpha change has to reach the children, since
    // they multiply their parent's alpha into their own but not its other channels.
    const bool alphaChanged = Differs(value.a, color.a);
    color = value;
    CallInvalidate(this, alphaChanged);
}

void PelkWidget::set_alpha(float value)
{
    if (!Differs(value, color.a))
        return;
    color.a = value;
    CallInvalidate(this, true);
}

// Leaves the transform alone, so the rectangle shifts around it. set_pivot is the one that keeps
// the rectangle in place.
void PelkWidget::SetPivotRaw(PivotPoint value)
{
    if (value == pivot)
        return;
    pivot = value;
    if (keepColliderSized)
        FitCollider();
    CallMarkChanged(this);
}

void PelkWidget::set_pivot(PivotPoint value)
{
    if (value == pivot)
        return;
    // The bottom left corner is measured under the old and the new pivot, and the transform is
    // moved by the difference: a corner going from 10 to 60 in x moves the position by -50. It is
    // copied by value because both calls may return the same buffer.
    const Vector3 before = (*CallGetWorldCorners(this))[0];
    pivot = value;
    changed = true;
    const Vector3 after = (*CallGetWorldCorners(this))[0];
    Transform* t = GetTransformCached();
    const float z = t->get_localPosition().z;
    Vector3 world = t->get_position();
    world.x += before.x - after.x;
    world.y += before.y - after.y;
    t->set_position(world);
    // The world move can change local z when a parent is rotated, so the z read beforehand is put
    // back while x and y are rounded to whole units.
    Vector3 local = t->get_localPosition();
    t->set_localPosition(Vector3(static_cast<float>(Mathf::RoundAsInt(local.x)),
                                 static_cast<float>(Mathf::RoundAsInt(local.y)), z));
}

PelkWidget::Vector2 PelkWidget::GetPivotOffset() { return PelkMathUtil::PivotOffset(pivot); }

void PelkWidget::set_drawRegion(Vector4 value)
{
    if (!DiffersVector4(value, drawRegion))
        return;
    drawRegion = value;
    if (keepColliderSized)
        FitCollider();
    CallMarkChanged(this);
}

void PelkWidget::set_renderHook(System::MulticastDelegate* value)
{
    if (value == renderHook)
        return;
    // Done while renderHook still holds the old hook. Were it not taken out of the live draw call
    // first, it would go on running beside the new one.
    if (IsAlive(drawCall) && drawCall->preRender != nullptr && renderHook != nullptr)
        drawCall->preRender = static_cast<UIDrawCall::RenderHook*>(ScriptDelegate::Remove(drawCall->preRender, renderHook));
    renderHook = value;
    if (IsAlive(drawCall))
        drawCall->preRender = static_cast<UIDrawCall::RenderHook*>(ScriptDelegate::Combine(drawCall->preRender, value));
}

// ---- Depth and ordering ----

void PelkWidget::set_depth(int32_t value)
{
    if (value == depth)
        return;
    // Taken out under the old depth and added under the new one, so the panel never holds the
    // widget while its depth changes.
    if (IsAlive(panel))
        panel->RemoveWidget(this);
    depth = value;
    if (IsAlive(panel))
    {
        panel->AddWidget(this);
        if (!OrvaneEngine::Application::get_isPlaying())
        {
            panel->ResortWidgets();
            panel->RequestRebuild();
        }
    }
}

int32_t PelkWidget::GetHitDepth()
{
    // Tries to join a panel first, because the answer depends on it: widget depth 5 in a panel of
    // depth 2 gives 2005. Widget depths from 0 to 999 therefore stay within their panel's range.
    // With no panel the widget's own depth is returned.
    if (!IsAlive(panel))
        AttachToPanel();
    if (!IsAlive(panel))
        return depth;
    // Wraps as the script runtime's int arithmetic does.
    const uint32_t sum = static_cast<uint32_t>(depth) + 1000u * static_cast<uint32_t>(panel->get_depth());
    return static_cast<int32_t>(sum);
}

int32_t PelkWidget::CompareInPanel(PelkWidget* left, PelkWidget* right)
{
    if (left->depth < right->depth)
        return -1;
    if (left->depth > right->depth)
        return 1;
    // At equal depth the material decides, which brings widgets sharing one next to each other. A
    // live material comes before a missing one, and two live ones go by object id.
    Material* a = CallGetMaterial(left);
    Material* b = CallGetMaterial(right);
    if (a == b)
        return 0;
    if (!IsAlive(b))
        return -1;
    if (!IsAlive(a))
        return 1;
    return a->GetObjectId() < b->GetObjectId() ? -1 : 1;
}

int32_t PelkWidget::CompareGlobal(PelkWidget* left, PelkWidget* right)
{
    const int32_t byPanel = UIPanel::ComparePanels(left->panel, right->panel);
    return byPanel != 0 ? byPanel : CompareInPanel(left, right);
}

// ---- Geometry queries ----

PelkWidget::Vector4 PelkWidget::LocalRectangle()
{
    // x and y are the left and bottom edges, z and w the right and top, relative to the transform,
    // which sits at the pivot. A 100 by 40 widget with a pivot offset of 0.5 on both axes gives
    // (-50, -20, 50, 20).
    const Vector2 o = GetPivotOffset();
    const float x0 = -o.x * static_cast<float>(width);
    const float y0 = -o.y * static_cast<float>(height);
    return Vector4(x0, y0, x0 + static_cast<float>(width), y0 + static_cast<float>(height));
}

PelkRect::Points* PelkWidget::GetLocalCorners()
{
    const Vector4 r = LocalRectangle();
    Vector3* c = cornerBuffer->Elements();
    // The order is bottom left, top left, top right, bottom right. set_pivot relies on entry 0
    // being the bottom left corner.
    c[0] = Vector3(r.x, r.y, 0.0f);
    c[1] = Vector3(r.x, r.w, 0.0f);
    c[2] = Vector3(r.z, r.w, 0.0f);
    c[3] = Vector3(r.z, r.y, 0.0f);
    return cornerBuffer;
}

PelkRect::Points* PelkWidget::GetWorldCorners()
{
    // Calls this class's own GetLocalCorners, not the slot, then overwrites the local points with
    // world ones in the same buffer.
    GetLocalCorners();
    Transform* t = GetTransformCached();
    for (int i = 0; i < 4; ++i)
        (*cornerBuffer)[static_cast<uintptr_t>(i)] = t->TransformPoint((*cornerBuffer)[static_cast<uintptr_t>(i)]);
    return cornerBuffer;
}

bool PelkWidget::GetPlainLocalRectangle(Vector4& rect)
{
    // Succeeds only for classes that kept this GetWorldCorners. Where a subclass replaced it, the
    // rectangle may not describe the corners, so rect is left untouched and the caller has to ask
    // for the corners themselves.
    if (!Traits().ownWorldCorners)
        return false;
    rect = LocalRectangle();
    return true;
}

PelkRect::Vector3 PelkWidget::GetLocalSize()
{
    const Vector4 r = LocalRectangle();
    return Vector3(r.z - r.x, r.w - r.y, 0.0f);
}

PelkRect::Vector3 PelkWidget::GetLocalCenter()
{
    const Vector4 r = LocalRectangle();
    return Vector3((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f, 0.0f);
}

PelkRect::Vector3 PelkWidget::GetWorldCenter() { return GetTransformCached()->TransformPoint(GetLocalCenter()); }

PelkWidget::Vector4 PelkWidget::GetDrawingRect()
{
    // drawRegion holds fractions of the full rectangle: x and y are where drawing starts (0 by
    // default), z and w where it ends (1 by default).
    const Vector4 r = LocalRectangle();
    return Vector4(Narrowed(r.x, r.z, drawRegion.x, 0.0f), Narrowed(r.y, r.w, drawRegion.y, 0.0f),
                   Narrowed(r.x, r.z, drawRegion.z, 1.0f), Narrowed(r.y, r.w, drawRegion.w, 1.0f));
}

PelkRect::Points* PelkWidget::GetSidePoints(Transform* relativeTo)
{
    const Vector4 r = LocalRectangle();
    const float cx = (r.x + r.z) * 0.5f, cy = (r.y + r.w) * 0.5f;
    // Midpoints in the order left, top, right, bottom. ApplyAnchors reads a target's sides in this
    // order: 0 and 2 for horizontal edges, 3 and 1 for vertical ones.
    const Vector3 local[4] = {{r.x, cy, 0.0f}, {cx, r.w, 0.0f}, {r.z, cy, 0.0f}, {cx, r.y, 0.0f}};
    Transform* t = GetTransformCached();
    const bool relative = IsAlive(relativeTo);
    for (int i = 0; i < 4; ++i)
    {
        Vector3 p = t->TransformPoint(local[i]);
        (*cornerBuffer)[static_cast<uintptr_t>(i)] = relative ? relativeTo->InverseTransformPoint(p) : p;
    }
    return cornerBuffer;
}

OrvaneEngine::Bounds PelkWidget::GetLocalBounds() { return BoundsRelativeTo(nullptr); }

OrvaneEngine::Bounds PelkWidget::BoundsRelativeTo(Transform* relativeTo)
{
    // With no live relativeTo the bounds are in the widget's own space. Corners are asked for
    // through the slots, so a subclass's corners count.
    if (!IsAlive(relativeTo))
    {
        Points* c = CallGetLocalCorners(this);
        // Starts at the first corner with zero size, since a box begun at the origin would take in
        // the origin even where the widget does not reach it.
        OrvaneEngine::Bounds bounds((*c)[0], Vector3());
        for (uintptr_t i = 1; i < 4; ++i)
            bounds.Encapsulate((*c)[i]);
        return bounds;
    }
    const Matrix4x4 toLocal = relativeTo->get_worldToLocalMatrix();
    Points* c = CallGetWorldCorners(this);
    OrvaneEngine::Bounds bounds(toLocal.MultiplyPointAffine((*c)[0]), Vector3());
    for (uintptr_t i = 1; i < 4; ++i)
        bounds.Encapsulate(toLocal.MultiplyPointAffine((*c)[i]));
    return bounds;
}

bool PelkWidget::IsDrawn()
{
    // Uses the effectiveAlpha last computed, without refreshing it. The limit of 0.001 is the same
    // in Invalidate and RebuildGeometryWith; change them together, or a widget could count as
    // drawn while having no geometry.
    return visibleByAlpha && visibleByPanel && inFront && effectiveAlpha > 0.001f && PelkTools::GetActive(this);
}

bool PelkWidget::HasBoxCollider()
{
    GameObject* go = GetGameObjectCached();
    return go->GetComponent<OrvaneEngine::BoxCollider>() != nullptr ||
           go->GetComponent<OrvaneEngine::BoxCollider2D>() != nullptr;
}

// ---- Panel membership ----

UIPanel* PelkWidget::AttachToPanel()
{
    // A widget that has a live panel, or is not yet started, enabled and active, just gets back
    // the panel it has, which may be null.
    if (!started || IsAlive(panel) || !get_enabled() || !GetGameObjectCached()->get_activeInHierarchy())
        return panel;
    panel = UIPanel::FindFor(GetTransformCached(), true, GetGameObjectCached()->get_layer());
    if (IsAlive(panel))
    {
        // The parent is looked up afresh, since it may differ under the new panel. panel is
        // already set at this point because MatchPanelLayer and Invalidate both read it and return
        // early without one.
        parentCached = false;
        panel->AddWidget(this);
        MatchPanelLayer();
        CallInvalidate(this, true);
    }
    return panel;
}

void PelkWidget::DetachFromPanel()
{
    if (IsAlive(panel))
    {
        panel->RemoveWidget(this);
        panel = nullptr;
    }
    // Cleared even when there was no live panel, so FlagDrawCall cannot mark a draw call the
    // widget no longer belongs to.
    drawCall = nullptr;
}

void PelkWidget::MarkChanged()
{
    if (!PelkTools::GetActive(this))
        return;
    // In play mode the flag is enough, as the next RebuildGeometryWith picks it up. Outside play
    // mode the draw call is flagged and the layer matched at once.
    changed = true;
    if (!inPlayMode && IsAlive(panel) && get_enabled() && GetGameObjectCached()->get_activeInHierarchy())
    {
        FlagDrawCall();
        MatchPanelLayer();
    }
}

void PelkWidget::FlagDrawCall()
{
    if (IsAlive(drawCall))
        drawCall->geometryDirty = true;
    else if (IsDrawn() && HasGeometry())
        AttachToPanel();
}

void PelkWidget::MatchPanelLayer()
{
    if (!IsAlive(panel))
        return;
    // The panel's layer wins. The warning comes only on a mismatch, which the next step removes,
    // so it is not repeated on every call.
    const int32_t layer = panel->get_gameObject()->get_layer();
    GameObject* go = GetGameObjectCached();
    if (go->get_layer() == layer)
        return;
    OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(kLayerWarning), this);
    go->set_layer(layer);
}

void PelkWidget::FitCollider()
{
    if (PelkTools::GetActive(this))
        PelkTools::FitWidgetCollider(GetGameObjectCached());
}

void PelkWidget::SnapToPixels()
{
    Transform* t = GetTransformCached();
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3(static_cast<float>(Mathf::RoundAsInt(p.x)),
                                 static_cast<float>(Mathf::RoundAsInt(p.y)),
                                 static_cast<float>(Mathf::RoundAsInt(p.z))));
    const Vector3 s = t->get_localScale();
    // Only the signs of x and y survive, so a mirrored widget stays mirrored: a scale of (-2.5, 3,
    // 4) becomes (-1, 1, 1).
    t->set_localScale(Vector3(s.x >= 0.0f ? 1.0f : -1.0f, s.y >= 0.0f ? 1.0f : -1.0f, 1.0f));
}

// ---- Effective alpha and visibility ----

float PelkWidget::ComputeInheritedAlpha(int32_t frame) { return InheritedAlpha(frame, nullptr); }

inline float PelkWidget::InheritedAlpha(int32_t frame, PelkRect* present)
{
    // present is a rect the caller already knows to be alive, and spares the check when it is the
    // parent. A widget with no live parent, or listed as its own parent, uses its own alpha; the
    // latter would otherwise recurse without end. Own alpha 0.5 under a parent at 0.8 gives 0.4.
    PelkRect* parent = parentCached ? parentRect : GetParentRect();
    if (parent == this || parent == nullptr || (parent != present && !IsAlive(parent)))
        return color.a;
    return color.a * EffectiveAlphaOf(parent, frame);
}

// The parent's effective alpha, its class's body called directly when that
// is the widget base's or the panel's (the common parents), else through
// the slot.
inline float PelkWidget::EffectiveAlphaOf(PelkRect* parent, int32_t frame)
{
    ScriptClass* klass = parent->GetClass();
    if (klass != parentAlphaClass)
    {
        // Looked up again only when the parent's class differs from the last one seen. A null
        // method is sorted out first, as it could otherwise equal another null and select a body
        // wrongly.
        ScriptMethod* method = EffectiveAlphaMethodOf(klass);
        parentAlphaClass = klass;
        parentAlphaBody = method == nullptr                          ? AlphaBody::Other
                          : method == EffectiveAlphaMethodOf(WidgetClass()) ? AlphaBody::Widget
                          : method == EffectiveAlphaMethodOf(PanelWidgetClass())  ? AlphaBody::Panel
                                                                            : AlphaBody::Other;
    }
    if (parentAlphaBody == AlphaBody::Widget)
        return static_cast<PelkWidget*>(parent)->ComputeEffectiveAlpha(frame);
    if (parentAlphaBody == AlphaBody::Panel)
    {
        // Asked by each of the panel's widgets: its answer of this frame is read here.
        UIPanel* p = static_cast<UIPanel*>(parent);
        return p->alphaFrame == frame ? p->effectiveAlpha : p->ComputeEffectiveAlpha(frame);
    }
    return CallComputeEffectiveAlpha(parent, frame);
}

const PelkWidget::ClassTraits& PelkWidget::ResolveTraits()
{
    ScriptClass* klass = GetClass();
    // True when the class keeps the getter below, which reads the value from the material.
    traits.textureFromMaterial = !WidgetSlots().Overrides(this, kGetMainTexture);
    traits.shaderFromMaterial = !WidgetSlots().Overrides(this, kGetShader);
    traits.ownAlphaBody = EffectiveAlphaMethodOf(klass) == EffectiveAlphaMethodOf(WidgetClass());
    traits.ownWorldCorners = RectMethodOf(klass, "GetWorldCorners") == RectMethodOf(WidgetClass(), "GetWorldCorners");
    // Bodies are stored without their type, so the cast must restore exactly the signature that
    // was registered. The result is null for an override with no registered body, and
    // CallGetMaterial then goes through the slot.
    traits.materialBody =
        reinterpret_cast<Material* (*)(ScriptObject*)>(WidgetSlots().NativeBodyOf(this, kGetMaterial));
    traits.shaderBody = reinterpret_cast<Shader* (*)(ScriptObject*)>(WidgetSlots().NativeBodyOf(this, kGetShader));
    traits.klass = klass;
    return traits;
}

void PelkWidget::UpdateEffectiveAlpha(int32_t frame)
{
    // Leaves alphaFrame alone. After Invalidate has reset it, the next ComputeEffectiveAlpha
    // therefore still works the value out afresh.
    effectiveAlpha = visibleByAlpha && inFront ? ComputeInheritedAlpha(frame) : 0.0f;
}

float PelkWidget::ComputeEffectiveAlpha(int32_t frame) { return EffectiveAlphaOnce(frame, nullptr); }

inline float PelkWidget::EffectiveAlphaOnce(int32_t frame, PelkRect* present)
{
    if (alphaFrame != frame)
    {
        // The frame is stamped before the parent is asked, so a loop in the parent chain that
        // comes back here reads the stored value instead of recursing for ever. Further requests
        // in the same frame cost only the comparison.
        alphaFrame = frame;
        effectiveAlpha = visibleByAlpha && inFront ? InheritedAlpha(frame, present) : 0.0f;
    }
    return effectiveAlpha;
}

bool PelkWidget::SetVisibility(bool byAlpha, bool byPanel)
{
    if (visibleByAlpha == byAlpha && visibleByPanel == byPanel)
        return false;
    // Set only on a real switch, so repeating the same visibility does not cause a refill.
    changed = true;
    visibleByAlpha = byAlpha;
    visibleByPanel = byPanel;
    return true;
}

void PelkWidget::Invalidate(bool includeChildren)
{
    changed = true;
    // Drops the alpha kept for the current frame, even when there is no panel and the rest is
    // skipped.
    alphaFrame = -1;
    if (!IsAlive(panel))
        return;
    // The condition groups as (hideWhenOutside || clipping): the panel is asked only when lying
    // outside can hide the widget, and otherwise it counts as visible.
    const bool byPanel = hideWhenOutside || panel->get_hasCumulativeClipping() ? panel->IsWidgetVisible(this) : true;
    const int32_t frame = OrvaneEngine::Time::get_frameCount();
    // Tests the inherited alpha and not effectiveAlpha, which is 0 while visibleByAlpha is false
    // and would keep a faded widget hidden for good. SetVisibility goes first because
    // UpdateEffectiveAlpha reads the flag it stores.
    SetVisibility(ComputeInheritedAlpha(frame) > 0.001f, byPanel);
    UpdateEffectiveAlpha(frame);
    if (includeChildren)
        PelkRect::Invalidate(true);
}

// ---- Anchoring and placing ----

void PelkWidget::ApplyAnchors()
{
    Transform* t = GetTransformCached();
    Transform* parent = t->get_parent();
    const Vector3 pos = t->get_localPosition();
    const Vector2 o = GetPivotOffset();
    float left, right, bottom, top;
    // When all four sides share a target, its sides or its point are worked out once and used for
    // every edge, so asking through leftSide is enough.
    if (leftSide->target == bottomSide->target && leftSide->target == rightSide->target &&
        leftSide->target == topSide->target)
    {
        if (Points* sides = leftSide->GetTargetSides(parent))
        {
            const Vector3* s = sides->Elements();
            left = Mathf::Interpolate(s[0].x, s[2].x, leftSide->factor) + static_cast<float>(leftSide->offset);
            right = Mathf::Interpolate(s[0].x, s[2].x, rightSide->factor) + static_cast<float>(rightSide->offset);
            bottom = Mathf::Interpolate(s[3].y, s[1].y, bottomSide->factor) + static_cast<float>(bottomSide->offset);
            top = Mathf::Interpolate(s[3].y, s[1].y, topSide->factor) + static_cast<float>(topSide->offset);
            inFront = true;
        }
        else
        {
            // The target has no sides to offer, so all four edges are offsets from a single point:
            // offsets -20 and 30 around x = 100 give a left edge of 80 and a right edge of 130.
            const Vector3 q = AnchorLocalPoint(leftSide, parent);
            left = q.x + static_cast<float>(leftSide->offset);
            right = q.x + static_cast<float>(rightSide->offset);
            bottom = q.y + static_cast<float>(bottomSide->offset);
            top = q.y + static_cast<float>(topSide->offset);
            // A point with negative z puts the widget out of front if hideWhenOutside is set,
            // which makes its effective alpha 0.
            inFront = !hideWhenOutside || q.z >= 0.0f;
        }
    }
    else
    {
        inFront = true;
        // A side without a live target keeps its present place. At x = 100, 50 wide with offset
        // 0.5, the left edge falls back to 75 and the right one to 125.
        const float ownLeft = pos.x - o.x * static_cast<float>(width);
        const float ownBottom = pos.y - o.y * static_cast<float>(height);
        auto edge = [&](SideAnchor* side, bool vertical, float fallback) {
            if (!IsAlive(side->target))
                return fallback;
            if (Points* sides = side->GetTargetSides(parent))
            {
                const Vector3* s = sides->Elements();
                const float point = vertical ? Mathf::Interpolate(s[3].y, s[1].y, side->factor)
                                             : Mathf::Interpolate(s[0].x, s[2].x, side->factor);
                return point + static_cast<float>(side->offset);
            }
            const Vector3 q = AnchorLocalPoint(side, parent);
            return (vertical ? q.y : q.x) + static_cast<float>(side->offset);
        };
        left = edge(leftSide, false, ownLeft);
        right = edge(rightSide, false, ownLeft + static_cast<float>(width));
        bottom = edge(bottomSide, true, ownBottom);
        top = edge(topSide, true, ownBottom + static_cast<float>(height));
    }
    // The transform goes to the pivot's place between the edges, the reverse of how ownLeft and
    // ownBottom are found. It comes from the anchored edges, before the aspect or the minimums
    // alter the size.
    const Vector3 next(Mathf::Interpolate(left, right, o.x), Mathf::Interpolate(bottom, top, o.y), pos.z);
    int32_t w = Mathf::RoundAsInt(right - left);
    int32_t h = Mathf::RoundAsInt(top - bottom);
    if (aspectLock != AspectLock::Free && aspect != 0.0f)
    {
        if (aspectLock == AspectLock::FromHeight)
            w = Mathf::RoundAsInt(static_cast<float>(h) * aspect);
        else
            h = Mathf::RoundAsInt(static_cast<float>(w) / aspect);
    }
    // Applied after the aspect lock, so the minimum wins: height 40 with aspect 0.5 gives width
    // 20, but a minimum of 30 makes it 30 and the ratio is no longer kept.
    w = std::max(w, CallGetMinWidth(this));
    h = std::max(h, CallGetMinHeight(this));
    // A NaN anchor point leaves the widget where it is.
    if (Vector3::LengthSquaredOf(pos - next) > 0.001f && std::isfinite(next.x) && std::isfinite(next.y))
    {
        // The limit above is a squared distance, so shifts under about 0.03 units are ignored and
        // rounding noise does not cause a refill each time.
        t->set_localPosition(next);
        if (inFront)
            changed = true;
    }
    if (w != width || h != height)
    {
        // Written directly because SetSize would record a new aspect for a free widget and go
        // through MarkChanged. changed is set only in front, as the widget has alpha 0 otherwise.
        width = w;
        height = h;
        if (inFront)
            changed = true;
        if (keepColliderSized)
            FitCollider();
    }
}

void PelkWidget::PlaceRect(float x, float y, float w, float h)
{
    const Vector2 o = GetPivotOffset();
    const float fx = Mathf::Interpolate(x, x + w, o.x);
    const float fy = Mathf::Interpolate(y, y + h, o.y);
    int32_t fw = Mathf::RoundAsInt(w);
    int32_t fh = Mathf::RoundAsInt(h);
    // Clears the lowest bit, so 101 becomes 100 and a centred widget has a whole number of units
    // on either side. The minimums come afterwards and can make the size odd again.
    if (o.x == 0.5f)
        fw &= ~1;
    if (o.y == 0.5f)
        fh &= ~1;
    fw = std::max(fw, CallGetMinWidth(this));
    fh = std::max(fh, CallGetMinHeight(this));
    Transform* t = GetTransformCached();
    const float z = t->get_localPosition().z;
    t->set_localPosition(
        Vector3(static_cast<float>(Mathf::RoundAsInt(fx)), static_cast<float>(Mathf::RoundAsInt(fy)), z));
    // The setters run before the anchors are refitted, because on an anchored widget they move
    // edges themselves. The offsets are then fitted to the rectangle that was asked for, not to
    // the rounded size.
    set_width(fw);
    set_height(fh);
    if (!IsAnchored())
        return;
    Transform* parent = t->get_parent();
    if (IsAlive(leftSide->target))
        leftSide->FitOffsetX(parent, x);
    if (IsAlive(rightSide->target))
        rightSide->FitOffsetX(parent, x + w);
    if (IsAlive(bottomSide->target))
        bottomSide->FitOffsetY(parent, y);
    if (IsAlive(topSide->target))
        topSide->FitOffsetY(parent, y + h);
}

// ---- Per-frame work ----

void PelkWidget::RefreshPanelMatrix(int32_t frame)
{
    // Worked out at most once per frame. TestMove stamps the same frame number when it computes
    // the matrix, so a rebuild following it reuses that result. Without a live panel the world
    // matrix is used.
    if (panelMatrixFrame == frame)
        return;
    const Matrix4x4 toWorld = GetTransformCached()->get_localToWorldMatrix();
    widgetToPanel = IsAlive(panel) ? panel->worldToLocal * toWorld : toWorld;
    panelMatrixFrame = frame;
}

void PelkWidget::TransformGeometry(int32_t frame)
{
    RefreshPanelMatrix(frame);
    geometry->TransformToPanel(widgetToPanel);
    // The geometry now matches the transform, so the move is dealt with.
    moved = false;
}

bool PelkWidget::CheckTransform(int32_t frame)
{
    if (!IsAlive(panel))
        return moved || changed;
    // TestMove reads panel without checking it, so both callers must be sure it is alive. This one
    // tests it first; CheckTransformInPanel leaves that to its own caller.
    return TestMove(GetTransformCached(), frame);
}

bool PelkWidget::CheckTransformInPanel(int32_t frame)
{
    return TestMove(cachedTransform != nullptr ? cachedTransform : GetTransformCached(), frame);
}

bool PelkWidget::TestMove(Transform* t, int32_t frame)
{
    // The transform's change flag is the cheap first test. It is skipped when moved is already set
    // or the panel declares its widgets static.
    if (!moved && !panel->staticWidgets && t->get_hasChanged())
    {
        // Cleared so that the next check sees only later changes.
        t->set_hasChanged(false);
        const Matrix4x4 toWorld = t->get_localToWorldMatrix();
        widgetToPanel = panel->worldToLocal * toWorld;
        panelMatrixFrame = frame;
        const Vector4 r = LocalRectangle();
        const Vector3 min = panel->worldToLocal.MultiplyPointAffine(toWorld.MultiplyPointAffine(Vector3(r.x, r.y, 0.0f)));
        const Vector3 max = panel->worldToLocal.MultiplyPointAffine(toWorld.MultiplyPointAffine(Vector3(r.z, r.w, 0.0f)));
        // Opposite corners are compared in panel space, so a widget carried along by its panel
        // does not count as moved. The limit is squared: 0.000001 means 0.001 units.
        if (Vector3::LengthSquaredOf(lastPanelMin - min) > 0.000001f ||
            Vector3::LengthSquaredOf(lastPanelMax - max) > 0.000001f)
        {
            moved = true;
            lastPanelMin = min;
            lastPanelMax = max;
        }
    }
    // Also runs for a move flagged elsewhere, such as by SetSize.
    if (moved && onMoved != nullptr)
        onMoved->Invoke();
    return moved || changed;
}

bool PelkWidget::RebuildGeometry(int32_t frame) { return RebuildGeometryWith(frame, nullptr); }

bool PelkWidget::RebuildGeometryInPanel(int32_t frame) { return RebuildGeometryWith(frame, panel); }

bool PelkWidget::RebuildGeometryWith(int32_t frame, PelkRect* present)
{
    // Classes that kept this alpha body skip the dispatch, and present lets the parent's liveness
    // check be skipped too.
    const float a =
        Traits().ownAlphaBody ? EffectiveAlphaOnce(frame, present) : CallComputeEffectiveAlpha(this, frame);
    // Catches alpha changes that come from an ancestor, for which nobody marked this widget.
    if (visibleByAlpha && Differs(a, alphaAtRebuild))
        changed = true;
    alphaAtRebuild = a;
    if (changed)
    {
        // Cleared before the fill, so a MarkChanged made during FillGeometry is kept for the next
        // rebuild.
        changed = false;
        if (visibleByAlpha && a > 0.001f && CallGetShader(this) != nullptr)
        {
            // Remembered before Clear. If the new fill yields nothing, the result is still true
            // when there was something before, so the old shape is noticed as gone.
            const bool hadPositions = geometry->HasPositions();
            if (refillGeometry)
            {
                geometry->Clear();
                CallFillGeometry(this, geometry->positions, geometry->texCoords, geometry->colors);
            }
            if (geometry->HasPositions())
            {
                TransformGeometry(frame);
                return true;
            }
            return hadPositions;
        }
        // The widget has faded out, been hidden by alpha or lost its shader. Its going is reported
        // as a change; with refillGeometry off the contents are kept, since nothing here would
        // fill them again.
        if (geometry->HasPositions())
        {
            if (refillGeometry)
                geometry->Clear();
            moved = false;
            return true;
        }
    }
    else if (moved && geometry->HasPositions())
    {
        // Moved but not changed: the stored points are transformed again without a refill, which
        // is the cheap case.
        TransformGeometry(frame);
        return true;
    }
    // Nothing to show for the move, but the flag must still go: left set, it would keep TestMove
    // from looking at the transform and call onMoved on every check.
    moved = false;
    return false;
}

// ---- Lifecycle ----

void PelkWidget::Awake()
{
    GetGameObjectCached();
    // Read once here; MarkChanged goes by this copy.
    inPlayMode = OrvaneEngine::Application::get_isPlaying();
}

void PelkWidget::AdoptLegacyScale()
{
    const Vector3 s = GetTransformCached()->get_localScale();
    // The size is taken from the scale without its sign, so (200, -50, 1) becomes 200 by 50.
    // Initialize then resets the scale to 1, or the size would count twice.
    width = std::abs(Mathf::RoundAsInt(s.x));
    height = std::abs(Mathf::RoundAsInt(s.y));
    PelkTools::FitWidgetCollider(GetGameObjectCached(), true);
}

void PelkWidget::Initialize()
{
    PelkRect::Initialize();
    // Starts without a panel or draw call, even if the fields arrive already filled, so the widget
    // looks for its panel afresh. moved makes the first rebuild transform the geometry.
    DetachFromPanel();
    moved = true;
    Transform* t = GetTransformCached();
    // A 100 by 100 widget with a large scale is taken to carry its size in the scale. A plain
    // scale of (1, 1, 1) has length 1.73, well under 8.
    if (width == 100 && height == 100 && Vector3::LengthOf(t->get_localScale()) > 8.0f)
    {
        CallAdoptLegacyScale(this);
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    }
    Update();
}

void PelkWidget::PerFrame()
{
    // Tried again on each call until a panel is found, which covers an earlier attempt that came
    // too soon.
    if (!IsAlive(panel))
        AttachToPanel();
}

void PelkWidget::OnParentChanged()
{
    PelkRect::OnParentChanged();
    if (!IsAlive(panel))
        return;
    UIPanel* found = UIPanel::FindFor(GetTransformCached(), true, GetGameObjectCached()->get_layer());
    // Leaves and rejoins only when the new place leads to another panel; a move within the same
    // panel keeps the membership and draw call.
    if (found != panel)
    {
        DetachFromPanel();
        AttachToPanel();
    }
}

void PelkWidget::OnApplicationPause(bool paused)
{
    if (!paused)
        CallMarkChanged(this);
}

void PelkWidget::OnDisable()
{
    // Leaves the panel first, while the rect's own state is still as it was.
    DetachFromPanel();
    PelkRect::OnDisable();
}

void PelkWidget::OnDestroy() { DetachFromPanel(); }

// ---- Material, texture, shader ----

void PelkWidget::RaiseNotImplemented()
{
    // Uses the name of the target's actual class, so the message points at the subclass that lacks
    // the setter.
    const std::string text = std::string(GetClass()->Name()) + kNotImplementedText;
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "NotImplementedException", text.c_str());
}

// The base widget stores no material, texture or shader. A subclass that accepts one has to
// override the setter.
void PelkWidget::set_material(Material*) { RaiseNotImplemented(); }
void PelkWidget::set_mainTexture(Texture*) { RaiseNotImplemented(); }
void PelkWidget::set_shader(Shader*) { RaiseNotImplemented(); }

PelkWidget::Texture* PelkWidget::get_mainTexture()
{
    // Asked through the slot, so a subclass that only supplies a material gets its texture, and in
    // get_shader its shader, without further overrides.
    Material* material = CallGetMaterial(this);
    return IsAlive(material) ? material->get_mainTex() : nullptr;
}

PelkWidget::Shader* PelkWidget::get_shader()
{
    Material* material = CallGetMaterial(this);
    return IsAlive(material) ? material->get_shader() : nullptr;
}

// ---- Dispatch ----

PelkRect::Vector3 PelkWidget::CallGetLocalSize(PelkWidget* w) { return WidgetSlots().CallTyped<Vector3>(w, kGetLocalSize); }
// Code that must respect overrides calls these functions; a plain C++ call runs this class's body.
// CallTyped casts the registered body to the types given here, so they must match the method's
// exactly, and the compiler cannot check that.
PelkWidget::Vector4 PelkWidget::CallGetDrawingRect(PelkWidget* w)
{
    return WidgetSlots().CallTyped<Vector4>(w, kGetDrawingRect);
}
PelkWidget::Material* PelkWidget::CallGetMaterial(PelkWidget* w)
{
    // The body kept in the traits saves the table lookup. A null widget goes on to CallTyped,
    // which raises the script's null reference exception instead of crashing here.
    if (w != nullptr)
        if (Material* (*body)(ScriptObject*) = w->Traits().materialBody)
            return body(w);
    return WidgetSlots().CallTyped<Material*>(w, kGetMaterial);
}
void PelkWidget::CallSetMaterial(PelkWidget* w, Material* value) { WidgetSlots().CallTyped<void>(w, kSetMaterial, value); }
PelkWidget::Texture* PelkWidget::CallGetMainTexture(PelkWidget* w)
{
    return WidgetSlots().CallTyped<Texture*>(w, kGetMainTexture);
}
void PelkWidget::CallSetMainTexture(PelkWidget* w, Texture* value)
{
    WidgetSlots().CallTyped<void>(w, kSetMainTexture, value);
}
PelkWidget::Shader* PelkWidget::CallGetShader(PelkWidget* w)
{
    // Same shortcut as for the material; RebuildGeometryWith asks for the shader on every refill.
    if (w != nullptr)
        if (Shader* (*body)(ScriptObject*) = w->Traits().shaderBody)
            return body(w);
    return WidgetSlots().CallTyped<Shader*>(w, kGetShader);
}

void PelkWidget::CallSetShader(PelkWidget* w, Shader* value) { WidgetSlots().CallTyped<void>(w, kSetShader, value); }
void PelkWidget::CallMarkChanged(PelkWidget* w) { WidgetSlots().CallTyped<void>(w, kMarkChanged); }
void PelkWidget::CallAwake(PelkWidget* w) { WidgetSlots().CallTyped<void>(w, kAwake); }
void PelkWidget::CallAdoptLegacyScale(PelkWidget* w) { WidgetSlots().CallTyped<void>(w, kAdoptLegacyScale); }
void PelkWidget::CallSnapToPixels(PelkWidget* w) { WidgetSlots().CallTyped<void>(w, kSnapToPixels); }
int32_t PelkWidget::CallGetMinWidth(PelkWidget* w) { return WidgetSlots().CallTyped<int32_t>(w, kGetMinWidth); }
int32_t PelkWidget::CallGetMinHeight(PelkWidget* w) { return WidgetSlots().CallTyped<int32_t>(w, kGetMinHeight); }
PelkWidget::Vector4 PelkWidget::CallGetBorder(PelkWidget* w) { return WidgetSlots().CallTyped<Vector4>(w, kGetBorder); }
void PelkWidget::CallSetBorder(PelkWidget* w, Vector4 value) { WidgetSlots().CallTyped<void>(w, kSetBorder, value); }
void PelkWidget::CallFillGeometry(PelkWidget* w, BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                                  BufferList<OrvaneEngine::Color32>* colors)
{
    WidgetSlots().CallTyped<void>(w, kFillGeometry, positions, texCoords, colors);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PivotPoint);
ORVANE_SCRIPT_ENUM(Pelk::AspectLock);
ORVANE_SCRIPT_CLASS(Pelk::PelkWidget::MovedHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkWidget::PostFillHandler, System::MulticastDelegate);
// Every name in kWidgetSlotNames needs its VIRTUAL_METHOD entry here, or the lookup by name finds
// nothing and the slot stays empty.
ORVANE_SCRIPT_CLASS(
    Pelk::PelkWidget, Pelk::PelkRect, FIELD(color), FIELD(pivot), FIELD(width), FIELD(height), FIELD(depth),
    FIELD(onMoved), FIELD(afterFill), FIELD(renderHook), FIELD(keepColliderSized), FIELD(hideWhenOutside),
    FIELD(aspectLock), FIELD(aspect), FIELD(hitTest), FIELD(panel), FIELD(geometry), FIELD(refillGeometry),
    FIELD(inPlayMode), FIELD(drawRegion), FIELD(widgetToPanel), FIELD(visibleByAlpha), FIELD(visibleByPanel),
    FIELD(inFront), FIELD(alphaAtRebuild), FIELD(moved), FIELD(drawCall), FIELD(cornerBuffer), FIELD(alphaFrame),
    FIELD(panelMatrixFrame), FIELD(lastPanelMin), FIELD(lastPanelMax),
    // PelkRect's slots this class fills
    VIRTUAL_METHOD(get_alpha), VIRTUAL_METHOD(set_alpha), VIRTUAL_METHOD(ComputeEffectiveAlpha),
    VIRTUAL_METHOD(GetLocalCorners), VIRTUAL_METHOD(GetWorldCorners), VIRTUAL_METHOD(Invalidate),
    VIRTUAL_METHOD(GetSidePoints), VIRTUAL_METHOD(OnDisable), VIRTUAL_METHOD(Initialize),
    VIRTUAL_METHOD(ApplyAnchors), VIRTUAL_METHOD(PlaceRect), VIRTUAL_METHOD(OnParentChanged),
    VIRTUAL_METHOD(AfterStart), VIRTUAL_METHOD(PerFrame),
    // Its own slots
    VIRTUAL_METHOD(GetLocalSize), VIRTUAL_METHOD(GetDrawingRect), VIRTUAL_METHOD(get_material),
    VIRTUAL_METHOD(set_material), VIRTUAL_METHOD(get_mainTexture), VIRTUAL_METHOD(set_mainTexture),
    VIRTUAL_METHOD(get_shader), VIRTUAL_METHOD(set_shader), VIRTUAL_METHOD(MarkChanged), VIRTUAL_METHOD(Awake),
    VIRTUAL_METHOD(AdoptLegacyScale), VIRTUAL_METHOD(SnapToPixels), VIRTUAL_METHOD(get_minWidth),
    VIRTUAL_METHOD(get_minHeight), VIRTUAL_METHOD(get_border), VIRTUAL_METHOD(set_border),
    VIRTUAL_METHOD(FillGeometry),
    // Engine messages and the rest of the face
    METHOD(OnApplicationPause), METHOD(OnDestroy), METHOD(get_width), METHOD(set_width), METHOD(get_height),
    METHOD(set_height), METHOD(SetSize), METHOD(get_color), METHOD(set_color), METHOD(get_pivot),
    METHOD(set_pivot), METHOD(get_depth), METHOD(set_depth), METHOD(GetHitDepth), METHOD(IsDrawn),
    METHOD(AttachToPanel), METHOD(CheckTransform), METHOD(RebuildGeometry));
// The bodies the per-frame paths call, typed (no boxed results).
PELK_NATIVE_BODY(Pelk::PelkWidget, get_alpha);
// An operation without a line here still works through its invoker, only more slowly. An override
// in a subclass needs a line of its own, as it has a different invoker.
PELK_NATIVE_BODY(Pelk::PelkWidget, ComputeEffectiveAlpha);
PELK_NATIVE_BODY(Pelk::PelkWidget, GetLocalCorners);
PELK_NATIVE_BODY(Pelk::PelkWidget, GetWorldCorners);
PELK_NATIVE_BODY(Pelk::PelkWidget, Invalidate);
PELK_NATIVE_BODY(Pelk::PelkWidget, GetSidePoints);
PELK_NATIVE_BODY(Pelk::PelkWidget, ApplyAnchors);
PELK_NATIVE_BODY(Pelk::PelkWidget, PerFrame);
PELK_NATIVE_BODY(Pelk::PelkWidget, GetLocalSize);
PELK_NATIVE_BODY(Pelk::PelkWidget, GetDrawingRect);
// These two bodies are also the ones ResolveTraits stores for CallGetMaterial and CallGetShader.
PELK_NATIVE_BODY(Pelk::PelkWidget, get_material);
PELK_NATIVE_BODY(Pelk::PelkWidget, get_shader);
PELK_NATIVE_BODY(Pelk::PelkWidget, MarkChanged);
PELK_NATIVE_BODY(Pelk::PelkWidget, get_minWidth);
PELK_NATIVE_BODY(Pelk::PelkWidget, get_minHeight);
PELK_NATIVE_BODY(Pelk::PelkWidget, get_border);
PELK_NATIVE_BODY(Pelk::PelkWidget, FillGeometry);
