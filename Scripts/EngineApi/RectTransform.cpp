/*
 * Reads and writes a rectangle's layout values through the script host, and computes corners, edge
 * placement and resizing from them. Layout state is not cached here: each getter asks the host to
 * fill a local, and each setter passes the address of its argument. The sizing methods are built
 * on those accessors, reading a whole vector, changing one axis and writing it back. Separately,
 * one static delegate shared by all instances tells listeners to reapply driven properties.
 */
#include "Scripts/EngineApi/RectTransform.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"

namespace OrvaneEngine {

// Null while nobody listens, which SendReapplyDrivenProperties checks for.
RectTransform::DrivenPropertiesReapplyHandler* RectTransform::s_ReapplyDrivenProperties = nullptr;

namespace {

constexpr const char* kLocalCornersMessage = "CopyLocalCorners needs an array of at least 4 elements.";
constexpr const char* kWorldCornersMessage = "CopyWorldCorners needs an array of at least 4 elements.";

using GetVector2 = void(RectTransform*, Vector2*);

// A null array and a short one are treated alike: the caller's message is logged and false
// returned, so the caller leaves before writing anything.
bool HoldsFourCorners(Array<Vector3>* corners, const char* message)
{
    if (corners != nullptr && corners->Count() >= 4)
        return true;
    Debug::LogErrorMessage(ScriptString::NewUtf8(message));
    return false;
}

}  // namespace

// ---- Layout values ----

void RectTransform::INTERNAL_get_rect(Rect* value)
{
    static ScriptCallable<void(RectTransform*, Rect*)> call("OrvaneEngine.RectTransform::INTERNAL_get_rect(OrvaneEngine.Rect&)");
    call(this, value);
}

Rect RectTransform::get_rect()
{
    // The host fills this local through its address, and the caller gets a copy, so changing the
    // returned Rect does not move the transform.
    Rect value;
    INTERNAL_get_rect(&value);
    return value;
}

void RectTransform::INTERNAL_get_anchorMin(Vector2* value)
{
    static ScriptCallable<GetVector2> call("OrvaneEngine.RectTransform::INTERNAL_get_anchorMin(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_set_anchorMin(Vector2* value)
{
    // Setters share the getters' callable type, since both pass one Vector2 address; here the host
    // reads from it instead of writing to it.
    static ScriptCallable<GetVector2> call("OrvaneEngine.RectTransform::INTERNAL_set_anchorMin(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_get_anchorMax(Vector2* value)
{
    static ScriptCallable<GetVector2> call("OrvaneEngine.RectTransform::INTERNAL_get_anchorMax(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_set_anchorMax(Vector2* value)
{
    static ScriptCallable<GetVector2> call("OrvaneEngine.RectTransform::INTERNAL_set_anchorMax(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_get_anchoredPosition(Vector2* value)
{
    static ScriptCallable<GetVector2> call(
        "OrvaneEngine.RectTransform::INTERNAL_get_anchoredPosition(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_set_anchoredPosition(Vector2* value)
{
    static ScriptCallable<GetVector2> call(
        "OrvaneEngine.RectTransform::INTERNAL_set_anchoredPosition(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_get_sizeDelta(Vector2* value)
{
    static ScriptCallable<GetVector2> call("OrvaneEngine.RectTransform::INTERNAL_get_sizeDelta(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_set_sizeDelta(Vector2* value)
{
    static ScriptCallable<GetVector2> call("OrvaneEngine.RectTransform::INTERNAL_set_sizeDelta(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_get_pivot(Vector2* value)
{
    static ScriptCallable<GetVector2> call("OrvaneEngine.RectTransform::INTERNAL_get_pivot(OrvaneEngine.Vector2&)");
    call(this, value);
}

void RectTransform::INTERNAL_set_pivot(Vector2* value)
{
    static ScriptCallable<GetVector2> call("OrvaneEngine.RectTransform::INTERNAL_set_pivot(OrvaneEngine.Vector2&)");
    call(this, value);
}

Vector2 RectTransform::get_anchorMin()
{
    Vector2 value;
    INTERNAL_get_anchorMin(&value);
    return value;
}

void RectTransform::set_anchorMin(Vector2 value) { INTERNAL_set_anchorMin(&value); }

Vector2 RectTransform::get_anchorMax()
{
    Vector2 value;
    INTERNAL_get_anchorMax(&value);
    return value;
}

void RectTransform::set_anchorMax(Vector2 value) { INTERNAL_set_anchorMax(&value); }

Vector2 RectTransform::get_anchoredPosition()
{
    Vector2 value;
    INTERNAL_get_anchoredPosition(&value);
    return value;
}

void RectTransform::set_anchoredPosition(Vector2 value) { INTERNAL_set_anchoredPosition(&value); }

Vector2 RectTransform::get_sizeDelta()
{
    Vector2 value;
    INTERNAL_get_sizeDelta(&value);
    return value;
}

void RectTransform::set_sizeDelta(Vector2 value) { INTERNAL_set_sizeDelta(&value); }

Vector2 RectTransform::get_pivot()
{
    Vector2 value;
    INTERNAL_get_pivot(&value);
    return value;
}

void RectTransform::set_pivot(Vector2 value) { INTERNAL_set_pivot(&value); }

// ---- Corners ----

void RectTransform::CopyLocalCorners(Array<Vector3>* corners)
{
    if (!HoldsFourCorners(corners, kLocalCornersMessage))
        return;
    // Corners run from (x, y) along the y side first. A rect at (-50, -20) sized 100 x 40 gives
    // (-50, -20), (-50, 20), (50, 20), (50, -20). Elements past the fourth are left alone.
    const Rect r = get_rect();
    (*corners)[0] = Vector3(r.x, r.y, 0.0f);
    (*corners)[1] = Vector3(r.x, r.y + r.height, 0.0f);
    (*corners)[2] = Vector3(r.x + r.width, r.y + r.height, 0.0f);
    (*corners)[3] = Vector3(r.x + r.width, r.y, 0.0f);
}

void RectTransform::CopyWorldCorners(Array<Vector3>* corners)
{
    // Checked here as well as in CopyLocalCorners, so that a bad array is reported once and under
    // this method's name.
    if (!HoldsFourCorners(corners, kWorldCornersMessage))
        return;
    // The caller's array doubles as scratch space: it first receives the local corners, and the
    // loop then replaces each with its world position, in the same order.
    CopyLocalCorners(corners);
    Transform* t = get_transform();
    for (uintptr_t i = 0; i < 4; ++i)
        (*corners)[i] = t->TransformPoint((*corners)[i]);
}

// ---- Sizing against the parent ----

void RectTransform::PlaceAgainstParentEdge(ParentEdge edge, float inset, float size)
{
    // Index 1 is y, for Top and Bottom; index 0 is x, for Left and Right.
    const int32_t axis = edge == ParentEdge::Top || edge == ParentEdge::Bottom ? 1 : 0;
    // Right and Top lie at the high end of their axis, where the anchor is 1; Left and Bottom use
    // 0.
    const bool atEnd = edge == ParentEdge::Right || edge == ParentEdge::Top;
    const float anchor = atEnd ? 1.0f : 0.0f;

    // Both anchors go to the same edge on this axis. The other axis keeps its anchors, because the
    // vector is read first and only one component is replaced.
    Vector2 anchorMin = get_anchorMin();
    anchorMin.set_Item(axis, anchor);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.set_Item(axis, anchor);
    set_anchorMax(anchorMax);

    // With the anchors together the parent contributes no length on this axis, so sizeDelta is the
    // size itself.
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    Vector2 position = get_anchoredPosition();
    const float pivot = get_pivot().get_Item(axis);
    // The position locates the pivot, so the inset is extended by the part of the size between the
    // edge and the pivot. With inset 10, size 100 and pivot 0.5, Left gives 10 + 50 = 60 and Right
    // gives -10 - 50 = -60; at the high end, inward is negative.
    position.set_Item(axis, atEnd ? -inset - (1.0f - pivot) * size : inset + pivot * size);
    set_anchoredPosition(position);
}

void RectTransform::ResizeKeepingAnchors(LayoutAxis axis, float size)
{
    // The enum value serves directly as the component index, so it has to be 0 for x or 1 for y.
    const int32_t index = static_cast<int32_t>(axis);
    const Vector2 parentSize = ParentRectSize();
    Vector2 sizeDelta = get_sizeDelta();
    const float span = get_anchorMax().get_Item(index) - get_anchorMin().get_Item(index);
    // sizeDelta is what remains after the share of the parent that the anchors span. For a parent
    // 800 wide and anchors at 0.25 and 0.75, a size of 500 gives 500 - 800 * 0.5 = 100; a size
    // below 400 gives a negative value.
    sizeDelta.set_Item(index, size - parentSize.get_Item(index) * span);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::ParentRectSize()
{
    RectTransform* parent = ScriptCasts::TestCast<RectTransform>(get_parent());
    // Without a live RectTransform as parent the size counts as zero, so ResizeKeepingAnchors then
    // stores the requested size unchanged.
    if (!Object::op_Implicit(parent))
        return Vector2(0.0f, 0.0f);
    const Rect r = parent->get_rect();
    return Vector2(r.width, r.height);
}

// ---- Driven properties ----

void RectTransform::add_drivenPropertiesReapply(DrivenPropertiesReapplyHandler* handler)
{
    // Combine returns the joined delegate rather than changing the old one, so the result must be
    // stored back; the cast restores the handler type.
    s_ReapplyDrivenProperties = ScriptCasts::StrictCast<DrivenPropertiesReapplyHandler>(
        ScriptDelegate::Combine(s_ReapplyDrivenProperties, handler));
}

void RectTransform::remove_drivenPropertiesReapply(DrivenPropertiesReapplyHandler* handler)
{
    s_ReapplyDrivenProperties = ScriptCasts::StrictCast<DrivenPropertiesReapplyHandler>(
        ScriptDelegate::Remove(s_ReapplyDrivenProperties, handler));
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // The field is read once into a local, so the null test and the call use the same delegate
    // even if a handler adds or removes listeners while running.
    if (DrivenPropertiesReapplyHandler* handlers = s_ReapplyDrivenProperties)
        handlers->Invoke(driven);
}

}  // namespace OrvaneEngine

// Scripts see the public accessors and layout methods; the INTERNAL_ functions and ParentRectSize
// are not listed.
ORVANE_SCRIPT_CLASS(OrvaneEngine::RectTransform, OrvaneEngine::Transform, STATIC_FIELD(s_ReapplyDrivenProperties),
                    METHOD(get_rect), METHOD(get_anchorMin), METHOD(set_anchorMin), METHOD(get_anchorMax),
                    METHOD(set_anchorMax), METHOD(get_anchoredPosition), METHOD(set_anchoredPosition),
                    METHOD(get_sizeDelta), METHOD(set_sizeDelta), METHOD(get_pivot), METHOD(set_pivot),
                    METHOD(CopyLocalCorners), METHOD(CopyWorldCorners), METHOD(PlaceAgainstParentEdge),
                    METHOD(ResizeKeepingAnchors), METHOD(add_drivenPropertiesReapply),
                    METHOD(remove_drivenPropertiesReapply), METHOD(SendReapplyDrivenProperties));
// The nested delegate type has its own entry, separate from the class that contains it.
ORVANE_SCRIPT_CLASS(OrvaneEngine::RectTransform::DrivenPropertiesReapplyHandler, System::MulticastDelegate,
                    CLASS_FLAGS(kClassSealed), METHOD(Invoke));
ORVANE_SCRIPT_ENUM(OrvaneEngine::RectTransform::ParentEdge);
ORVANE_SCRIPT_ENUM(OrvaneEngine::RectTransform::LayoutAxis);
