/*
 * Ties the four sides of a rectangle to other transforms and keeps the tree of rects that
 * invalidation walks. ResolveAnchors finds the rects and cameras behind the anchor targets; Update
 * then brings the target rects up to date and has the concrete class place itself through
 * ApplyAnchors. Initialize enters a rect in its parent's child list, and OnDisable and
 * OnParentChanged take it out, so the list and the cached parent must change together. Calls that
 * a script class may override go through a table of named slots.
 */
#include "Scripts/UIToolkit/Internal/PelkRect.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"

namespace Pelk {

namespace {

using OrvaneEngine::Mathf;
using OrvaneEngine::Object;

// Each value is the index of its name in kRectSlotNames, so both lists must keep the same order:
// kCanAnchor is 2 and the name at index 2 is "CanAnchor". The last entry is the count and sizes
// the array.
enum RectSlot {
    kIsAnchoredX, kIsAnchoredY, kCanAnchor, kGetAlpha, kSetAlpha, kComputeEffectiveAlpha, kGetLocalCorners,
    kGetWorldCorners, kInvalidate, kGetSidePoints, kOnEnable, kInitialize, kOnDisable, kApplyAnchors, kPlaceRect,
    kOnParentChanged, kAfterStart, kPerFrame, kRectSlotCount
};
constexpr const char* kRectSlotNames[kRectSlotCount] = {
    "IsAnchoredX",      "IsAnchoredY",  "CanAnchor",    "get_alpha",       "set_alpha",     "ComputeEffectiveAlpha",
    "GetLocalCorners",  "GetWorldCorners", "Invalidate", "GetSidePoints",  "OnEnable",      "Initialize",
    "OnDisable",        "ApplyAnchors", "PlaceRect",    "OnParentChanged", "AfterStart",    "PerFrame"};

ScriptClass* RectClass() { return ScriptClassOf<PelkRect*>(); }

// Initialised at compile time, so it is ready before any static constructor runs. The class is
// passed as a function because it cannot be looked up that early.
constinit PelkVirtualSlots s_RectSlots(&RectClass, kRectSlotNames, kRectSlotCount);

PelkVirtualSlots& RectSlots() { return s_RectSlots; }

float RoundedOffset(float x) { return static_cast<float>(Mathf::RoundAsInt(x)); }

}  // namespace

// One buffer of four points serves all rects that have no camera. A result from the base
// GetSidePoints must be read before the next such call overwrites it.
PelkRect::Points* PelkRect::sideScratch = nullptr;

// ---- SideAnchor ----

PelkRect::SideAnchor* PelkRect::SideAnchor::New(float factor)
{
    SideAnchor* side = NewScriptObject<SideAnchor>();
    side->factor = factor;
    return side;
}

void PelkRect::SideAnchor::Set(float newFactor, float x)
{
    factor = newFactor;
    // Offsets are whole units, so the fraction of x is lost here: 10.3 is stored as 10.
    offset = Mathf::RoundAsInt(x);
}

void PelkRect::SideAnchor::Set(Transform* newTarget, float newFactor, float x)
{
    target = newTarget;
    Set(newFactor, x);
}

void PelkRect::SideAnchor::PickClosest(float x0, float x1, float x2) { PickClosest(0.0f, 0.5f, 1.0f, x0, x1, x2); }

void PelkRect::SideAnchor::PickClosest(float f0, float f1, float f2, float x0, float x1, float x2)
{
    // Distances are compared by size, but the signed one is stored: for -12, 4 and 20 the second
    // wins, giving its factor and an offset of 4.
    const float a0 = std::fabs(x0), a1 = std::fabs(x1), a2 = std::fabs(x2);
    if (a0 < a1 && a0 < a2)
        Set(f0, x0);
    else if (a1 < a0 && a1 < a2)
        Set(f1, x1);
    else
        Set(f2, x2);
}

float PelkRect::SideAnchor::TargetPoint(Transform* parent, bool vertical)
{
    if (IsAlive(targetRect))
    {
        Points* sides = CallGetSidePoints(targetRect, parent);
        const Vector3* s = sides->Elements();
        // The sides come as left, top, right, bottom. A vertical anchor runs from bottom (3) to
        // top (1), a horizontal one from left (0) to right (2): with left at -50 and right at 50,
        // a factor of 0.5 gives 0 and a factor of 1 gives 50.
        return vertical ? Mathf::Interpolate(s[3].y, s[1].y, factor) : Mathf::Interpolate(s[0].x, s[2].x, factor);
    }
    // Without a target rect the target's position is the point and factor plays no part. The
    // target is not tested here, so callers must know that it is alive.
    Vector3 point = target->get_position();
    if (parent != nullptr)
        point = parent->InverseTransformPoint(point);
    return vertical ? point.y : point.x;
}

void PelkRect::SideAnchor::FitOffsetX(Transform* parent, float localX)
{
    // The offset becomes what the factor leaves over: a side at 130 whose target point is 100 gets
    // 30. The factor itself does not change.
    if (IsAlive(target))
        offset = Mathf::RoundAsInt(localX - TargetPoint(parent, false));
}

void PelkRect::SideAnchor::FitOffsetY(Transform* parent, float localY)
{
    if (IsAlive(target))
        offset = Mathf::RoundAsInt(localY - TargetPoint(parent, true));
}

PelkRect::Points* PelkRect::SideAnchor::GetTargetSides(Transform* relativeTo)
{
    // Null means that the target is gone or has neither a rect nor a camera, so the caller must
    // test for it. The array may be the shared scratch buffer.
    if (!IsAlive(target))
        return nullptr;
    if (IsAlive(targetRect))
        return CallGetSidePoints(targetRect, relativeTo);
    auto* camera = static_cast<Camera*>(target->get_camera());
    if (IsAlive(camera))
        return PelkTools::CameraSides(camera, relativeTo);
    return nullptr;
}

// ---- PelkRect ----

PelkRect::PelkRect()
    : leftSide(SideAnchor::New(0.0f)), rightSide(SideAnchor::New(1.0f)), bottomSide(SideAnchor::New(0.0f)),
      topSide(SideAnchor::New(1.0f)), childRects(BufferList<PelkRect*>::New())
{
    // Made along with the first rect and kept for later ones; it holds one point per side.
    if (sideScratch == nullptr)
        sideScratch = Points::New(4);
}

PelkRect::Transform* PelkRect::GetTransformCached()
{
    if (!IsAlive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

PelkRect::GameObject* PelkRect::GetGameObjectCached()
{
    if (!IsAlive(cachedGameObject))
        cachedGameObject = get_gameObject();
    return cachedGameObject;
}

PelkRect::Camera* PelkRect::GetAnchorCamera()
{
    // The camera is filled in only by ResolveAnchors, so reading the field directly could give
    // null before the first Update.
    if (!anchorsResolved)
        ResolveAnchors();
    return anchorCamera;
}

PelkRect* PelkRect::FindParentRect()
{
    // The search starts at the parent transform, so a rect does not find itself.
    Transform* parent = GetTransformCached()->get_parent();
    return PelkTools::FindUpward<PelkRect>(parent);
}

PelkRect* PelkRect::GetParentRect()
{
    if (!parentCached)
    {
        // The flag is set whatever the search finds, so a rect without a parent does not search on
        // each call. Initialize, OnDisable and OnParentChanged clear it to force a new search.
        parentCached = true;
        parentRect = FindParentRect();
    }
    return parentRect;
}

PelkRect* PelkRect::TopRect()
{
    PelkRect* top = this;
    // A chain longer than this is a cycle in broken scene data: stop there.
    for (int guard = 0; guard < 100000; ++guard)
    {
        PelkRect* up = top->GetParentRect();
        // Meeting this rect again ends a cycle at once; the guard is for cycles further up that do
        // not pass through it.
        if (!IsAlive(up) || up == this)
            break;
        top = up;
    }
    return top;
}

PelkRoot* PelkRect::GetRoot()
{
    PelkRect* top = TopRect();
    // The root is kept on the topmost rect, so all rects below it share one search. Finding none
    // is remembered as well.
    if (!top->rootCached)
    {
        top->rootCached = true;
        top->rootCache = PelkTools::FindUpward<PelkRoot>(top->GetTransformCached());
    }
    return top->rootCache;
}

bool PelkRect::HasAllAnchors()
{
    return IsAlive(leftSide->target) && IsAlive(rightSide->target) && IsAlive(bottomSide->target) &&
           IsAlive(topSide->target);
}

bool PelkRect::IsAnchoredX() { return IsAlive(leftSide->target) || IsAlive(rightSide->target); }

bool PelkRect::IsAnchoredY() { return IsAlive(bottomSide->target) || IsAlive(topSide->target); }

bool PelkRect::IsAnchored()
{
    // One live target is enough, and CanAnchor is asked only then.
    return (IsAlive(leftSide->target) || IsAlive(rightSide->target) || IsAlive(bottomSide->target) ||
            IsAlive(topSide->target)) &&
           CallCanAnchor(this);
}

void PelkRect::Invalidate(bool includeChildren)
{
    changed = true;
    if (!includeChildren)
        return;
    // Goes through the slot table so that a child class with its own Invalidate runs it, and down
    // the whole subtree. Destroyed entries may still be listed and are skipped.
    for (int32_t i = 0; i < childRects->size; ++i)
        if (IsAlive((*childRects)[i]))
            CallInvalidate((*childRects)[i], true);
}

void PelkRect::AnchorTo(Transform* target)
{
    // Factors and offsets are kept. A null target removes the anchors, and RefreshAnchors then
    // does nothing.
    leftSide->target = rightSide->target = bottomSide->target = topSide->target = target;
    ResolveAnchors();
    RefreshAnchors();
}

void PelkRect::AnchorTo(GameObject* target) { AnchorTo(IsAlive(target) ? target->get_transform() : nullptr); }

void PelkRect::AnchorTo(GameObject* target, int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    Transform* t = IsAlive(target) ? target->get_transform() : nullptr;
    leftSide->Set(t, 0.0f, static_cast<float>(left));
    rightSide->Set(t, 1.0f, static_cast<float>(right));
    bottomSide->Set(t, 0.0f, static_cast<float>(bottom));
    topSide->Set(t, 1.0f, static_cast<float>(top));
    // Whole pixels already: the rounding above keeps them (within float range).
    leftSide->offset = left;
    // Set takes a float, which cannot hold every int above 16777216: 16777217 would come back as
    // 16777216. Assigning the int keeps it exact.
    rightSide->offset = right;
    bottomSide->offset = bottom;
    topSide->offset = top;
    ResolveAnchors();
    RefreshAnchors();
}

void PelkRect::DropUnusableAnchors()
{
    bool dropped = false;
    for (SideAnchor* side : {leftSide, bottomSide, rightSide, topSide})
    {
        // Set but destroyed, or this rect's own transform (which would feed
        // the rect its own sides and drift every frame).
        if (side->target == nullptr || (IsAlive(side->target) && side->target != GetTransformCached()))
            continue;
        side->target = nullptr;
        dropped = true;
    }
    // One message covers all dropped sides, and since they are now null the next call is silent.
    if (!dropped)
        return;
    const std::string text = std::string(kUnusableAnchorText) + ScriptString::ToUtf8(GetGameObjectCached()->get_name());
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
}

void PelkRect::ResolveAnchors()
{
    anchorsResolved = true;
    // Comes first, so that no rect or camera is looked up for a target about to be dropped.
    DropUnusableAnchors();
    for (SideAnchor* side : {leftSide, bottomSide, rightSide, topSide})
        side->targetRect = IsAlive(side->target) ? side->target->get_gameObject()->GetComponent<PelkRect>() : nullptr;
    anchorCamera = PelkTools::CameraForLayer(GetGameObjectCached()->get_layer());
    // Needs the target rects found above, because a side with one gets no camera.
    for (SideAnchor* side : {leftSide, bottomSide, rightSide, topSide})
        FindTargetCamera(side);
    // Makes the next Update apply the anchors once, even in modes that do not do so each frame.
    anchorsPending = true;
}

void PelkRect::ResolveAndRefreshAnchors()
{
    ResolveAnchors();
    RefreshAnchors();
}

void PelkRect::RefreshAnchors()
{
    // In AtStart mode nothing is placed here; the pending flag left by ResolveAnchors has the next
    // Update do it.
    if (IsAnchored() && anchorRefresh != AnchorRefresh::AtStart)
        CallApplyAnchors(this);
}

void PelkRect::FindTargetCamera(SideAnchor* side)
{
    // A target camera serves only plain transforms, since a target rect supplies its own sides.
    if (!IsAlive(side->target) || IsAlive(side->targetRect))
        side->targetCamera = nullptr;
    else
        side->targetCamera = PelkTools::CameraForLayer(side->target->get_gameObject()->get_layer());
}

void PelkRect::Update()
{
    if (!anchorsResolved)
        ResolveAnchors();
    const int32_t frame = OrvaneEngine::Time::get_frameCount();
    // Another rect anchored to this one may have run its Update already this frame; the second
    // call then stops here and skips PerFrame too.
    if (anchorFrame == frame)
        return;
    if (anchorRefresh == AnchorRefresh::EveryFrame || anchorsPending)
    {
        // Stamped before the targets are visited: if A is anchored to B and B to A, the visit
        // coming back finds A stamped and the recursion ends.
        anchorFrame = frame;
        anchorsPending = false;
        bool anchored = false;
        for (SideAnchor* side : {leftSide, bottomSide, rightSide, topSide})
        {
            if (!IsAlive(side->target))
                continue;
            anchored = true;
            // A target anchored to a destroyed rect, or to this one, returns at once.
            if (IsAlive(side->targetRect) && side->targetRect->anchorFrame != frame)
                side->targetRect->Update();
        }
        // Comes after the loop, so the sides read from the target rects are this frame's and not
        // the last one's.
        if (anchored)
            CallApplyAnchors(this);
    }
    CallPerFrame(this);
}

PelkRect::Points* PelkRect::GetSidePoints(Transform* relativeTo)
{
    Camera* camera = GetAnchorCamera();
    if (IsAlive(camera))
        return PelkTools::CameraSides(camera, GetCameraRayDistance(), relativeTo);
    Vector3 position = GetTransformCached()->get_position();
    if (IsAlive(relativeTo))
        position = relativeTo->InverseTransformPoint(position);
    // Without a camera the rect counts as a single point: all four sides coincide, so any factor
    // leads to the same place.
    for (int i = 0; i < 4; ++i)
        (*sideScratch)[static_cast<uintptr_t>(i)] = position;
    return sideScratch;
}

float PelkRect::GetCameraRayDistance()
{
    Camera* camera = GetAnchorCamera();
    if (!IsAlive(camera))
        return 0.0f;
    Transform* own = GetTransformCached();
    // In perspective the visible area grows with distance, so the sides are taken where the
    // camera's forward ray meets this rect's own plane.
    if (!camera->get_orthographic())
    {
        Transform* view = camera->get_transform();
        const OrvaneEngine::Ray ray(view->get_position(), view->get_rotation() * Vector3(0.0f, 0.0f, 1.0f));
        const OrvaneEngine::Plane plane(own->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), own->get_position());
        float distance = 0.0f;
        if (plane.Raycast(ray, distance))
            return distance;
    }
    // Used for an orthographic camera or when the ray misses the plane: halfway through the view
    // range, so 5 for near 1 and far 9.
    return Mathf::Interpolate(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
}

PelkRect::Vector3 PelkRect::AnchorLocalPoint(SideAnchor* side, Transform* relativeTo)
{
    // Asked for first because it resolves the anchors when needed, which also fills in the
    // targetCamera tested next.
    Camera* own = GetAnchorCamera();
    if (!IsAlive(own) || !IsAlive(side->targetCamera) || !IsAlive(side->target))
        return GetTransformCached()->get_localPosition();
    Vector3 v = side->targetCamera->WorldToViewportPoint(side->target->get_position());
    const OrvaneEngine::Rect area = side->targetCamera->get_rect();
    // Turns a position within the target camera's view into one on the whole screen: with area.x
    // 0.5 and width 0.5, a v.x of 0.5 becomes 0.75. This rect's camera then maps it back to the
    // world, so the two cameras may differ.
    v = Vector3(v.x * area.width + area.x, v.y * area.height + area.y, v.z);
    Vector3 point = own->ViewportToWorldPoint(v);
    if (IsAlive(relativeTo))
        point = relativeTo->InverseTransformPoint(point);
    // Only x and y are rounded to whole units; z keeps its depth.
    point.x = RoundedOffset(point.x);
    point.y = RoundedOffset(point.y);
    return point;
}

void PelkRect::OnEnable()
{
    // No frame has this number, so an Update in the same frame as the enabling is not skipped.
    anchorFrame = -1;
    if (anchorRefresh == AnchorRefresh::WhenEnabled)
    {
        anchorsResolved = false;
        anchorsPending = true;
    }
    // Before Start has run, initialising is left to Start; later enablings do it here, since
    // OnDisable took the rect out of the tree.
    if (started)
        CallInitialize(this);
    // Cleared again so that a stamp made during Initialize cannot make Update skip its pass.
    anchorFrame = -1;
}

void PelkRect::Initialize()
{
    changed = true;
    rootCached = false;
    // Must be cleared before GetParentRect, which would otherwise return the remembered parent
    // without searching.
    parentCached = false;
    PelkRect* parent = GetParentRect();
    // Once: a second entry would outlive this rect's removal on disabling.
    if (IsAlive(parent) && parent != this && !parent->childRects->Contains(this))
        parent->childRects->Add(this);
}

void PelkRect::Start()
{
    // From now on OnEnable initialises the rect itself. AfterStart comes last, when the rect is
    // already linked to its parent.
    started = true;
    CallInitialize(this);
    CallAfterStart(this);
}

void PelkRect::OnDisable()
{
    // Uses the stored parent and not a new search, because that is the rect whose list holds this
    // one even if the transform has moved since.
    if (IsAlive(parentRect))
        parentRect->childRects->Remove(this);
    parentRect = nullptr;
    rootCache = nullptr;
    parentCached = false;
    rootCached = false;
}

void PelkRect::OnParentChanged()
{
    parentCached = false;
    // Searches directly, leaving parentRect untouched, so the old parent is still known for the
    // comparison and the removal below.
    PelkRect* found = FindParentRect();
    if (found == parentRect)
        return;
    if (IsAlive(parentRect))
        parentRect->childRects->Remove(this);
    parentRect = found;
    if (IsAlive(parentRect) && parentRect != this && !parentRect->childRects->Contains(this))
        parentRect->childRects->Add(this);
    parentCached = true;
    // This rect may have been the top of its tree and hold the root for it, so that has to be
    // looked up afresh.
    rootCached = false;
}

// ---- Dispatch ----

bool PelkRect::CallIsAnchoredX(PelkRect* rect) { return RectSlots().CallTyped<bool>(rect, kIsAnchoredX); }
bool PelkRect::CallIsAnchoredY(PelkRect* rect) { return RectSlots().CallTyped<bool>(rect, kIsAnchoredY); }
bool PelkRect::CallCanAnchor(PelkRect* rect) { return RectSlots().CallTyped<bool>(rect, kCanAnchor); }
float PelkRect::CallGetAlpha(PelkRect* rect) { return RectSlots().CallTyped<float>(rect, kGetAlpha); }
void PelkRect::CallSetAlpha(PelkRect* rect, float value) { RectSlots().CallTyped<void>(rect, kSetAlpha, value); }

float PelkRect::CallComputeEffectiveAlpha(PelkRect* rect, int32_t frame)
{
    // The result and argument types written here match the signature registered for the slot's
    // method; changing one means changing the other.
    return RectSlots().CallTyped<float>(rect, kComputeEffectiveAlpha, frame);
}

PelkRect::Points* PelkRect::CallGetLocalCorners(PelkRect* rect)
{
    return RectSlots().CallTyped<Points*>(rect, kGetLocalCorners);
}

PelkRect::Points* PelkRect::CallGetWorldCorners(PelkRect* rect)
{
    return RectSlots().CallTyped<Points*>(rect, kGetWorldCorners);
}

void PelkRect::CallInvalidate(PelkRect* rect, bool includeChildren)
{
    RectSlots().CallTyped<void>(rect, kInvalidate, includeChildren);
}

PelkRect::Points* PelkRect::CallGetSidePoints(PelkRect* rect, Transform* relativeTo)
{
    return RectSlots().CallTyped<Points*>(rect, kGetSidePoints, relativeTo);
}

void PelkRect::CallOnEnable(PelkRect* rect) { RectSlots().CallTyped<void>(rect, kOnEnable); }
void PelkRect::CallInitialize(PelkRect* rect) { RectSlots().CallTyped<void>(rect, kInitialize); }
void PelkRect::CallOnDisable(PelkRect* rect) { RectSlots().CallTyped<void>(rect, kOnDisable); }
void PelkRect::CallApplyAnchors(PelkRect* rect) { RectSlots().CallTyped<void>(rect, kApplyAnchors); }

void PelkRect::CallPlaceRect(PelkRect* rect, float x, float y, float width, float height)
{
    RectSlots().CallTyped<void>(rect, kPlaceRect, x, y, width, height);
}

void PelkRect::CallOnParentChanged(PelkRect* rect) { RectSlots().CallTyped<void>(rect, kOnParentChanged); }
void PelkRect::CallAfterStart(PelkRect* rect) { RectSlots().CallTyped<void>(rect, kAfterStart); }
void PelkRect::CallPerFrame(PelkRect* rect) { RectSlots().CallTyped<void>(rect, kPerFrame); }

}  // namespace Pelk

// Set and PickClosest are overloaded, so the explicit signatures choose which version scripts see.
ORVANE_SCRIPT_CLASS(Pelk::PelkRect::SideAnchor, ScriptObject, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(target), FIELD(factor), FIELD(offset),
                    FIELD(targetRect), FIELD(targetCamera), METHOD_SIG(Set, void(float, float)),
                    METHOD_SIG(PickClosest, void(float, float, float)), METHOD(FitOffsetX), METHOD(FitOffsetY),
                    METHOD(GetTargetSides));
ORVANE_SCRIPT_ENUM(Pelk::PelkRect::AnchorRefresh);
// The overridable methods are registered under the same names as in kRectSlotNames, so a rename
// has to be made in both places. Abstract entries give only a name and a signature, and a concrete
// rect class supplies the body.
ORVANE_SCRIPT_CLASS(Pelk::PelkRect, OrvaneEngine::ScriptBehaviour, FIELD(leftSide), FIELD(rightSide),
                    FIELD(bottomSide), FIELD(topSide), FIELD(anchorRefresh), PRIVATE_FIELD(cachedGameObject),
                    PRIVATE_FIELD(cachedTransform), FIELD(childRects), FIELD(changed), FIELD(started),
                    PRIVATE_FIELD(parentCached), PRIVATE_FIELD(anchorsPending), PRIVATE_FIELD(anchorFrame),
                    PRIVATE_FIELD(anchorsResolved), PRIVATE_FIELD(rootCache), PRIVATE_FIELD(parentRect),
                    PRIVATE_FIELD(rootCached), PRIVATE_FIELD(anchorCamera), FIELD(effectiveAlpha),
                    STATIC_FIELD(sideScratch), CLASS_FLAGS(kClassAbstract), VIRTUAL_METHOD(IsAnchoredX),
                    VIRTUAL_METHOD(IsAnchoredY), VIRTUAL_METHOD(CanAnchor),
                    ABSTRACT_METHOD(get_alpha, float()), ABSTRACT_METHOD(set_alpha, void(float)),
                    ABSTRACT_METHOD(ComputeEffectiveAlpha, float(int32_t)),
                    ABSTRACT_METHOD(GetLocalCorners, Pelk::PelkRect::Points*()),
                    ABSTRACT_METHOD(GetWorldCorners, Pelk::PelkRect::Points*()), VIRTUAL_METHOD(Invalidate),
                    VIRTUAL_METHOD(GetSidePoints), VIRTUAL_METHOD(OnEnable), VIRTUAL_METHOD(Initialize),
                    VIRTUAL_METHOD(OnDisable), ABSTRACT_METHOD(ApplyAnchors, void()),
                    ABSTRACT_METHOD(PlaceRect, void(float, float, float, float)),
                    VIRTUAL_METHOD(OnParentChanged), ABSTRACT_METHOD(AfterStart, void()),
                    VIRTUAL_METHOD(PerFrame), METHOD(Start), METHOD(Update), METHOD(GetParentRect),
                    METHOD(HasAllAnchors), METHOD(IsAnchored), METHOD(ResolveAnchors), METHOD(RefreshAnchors),
                    METHOD(ResolveAndRefreshAnchors));
PELK_NATIVE_BODY(Pelk::PelkRect, IsAnchoredX);
PELK_NATIVE_BODY(Pelk::PelkRect, IsAnchoredY);
PELK_NATIVE_BODY(Pelk::PelkRect, CanAnchor);
PELK_NATIVE_BODY(Pelk::PelkRect, PerFrame);
