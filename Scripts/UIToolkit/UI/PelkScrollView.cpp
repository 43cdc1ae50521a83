/*
 * Scrolls widgets inside a clipping panel by moving the panel's transform one way and its clip
 * offset the other, so the window stays put while the content slides. Press, drag and wheel input
 * build up momentum and a pending wheel amount, which LateUpdate spends frame by frame until the
 * view rests. Content bounds are cached and measured again once boundsValid is cleared. Bars and
 * view drive each other, and ignoreBarCallbacks keeps that from looping. Calls to the overridable
 * members go through a table of slots looked up by name.
 */
#include "Scripts/UIToolkit/UI/PelkScrollView.h"

#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/UIToolkit/Controls/PelkCenterScrollViewOnChild.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Controls/PelkScrollBar.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkSpringPanel.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace Pelk {

namespace PelkScrollViewSupport {

// Handed to the slot table as a function, not called, because the table is constinit and a class
// found at run time cannot take part in constant initialization.
ScriptClass* ScrollViewClass() { return ScriptClassOf<PelkScrollView*>(); }

constexpr const char* kSlotNames[] = {"get_contentBounds", "get_overflowsHorizontally", "get_overflowsVertically",
                                      "get_needsMove",     "RefreshBars",               "SetScrollPosition",
                                      "MoveLocal"};
// These values index kSlotNames, so both lists must keep the same order, and the count passed to
// the table must follow them.
enum Slot : int { kContentBounds, kOverflowsHorizontally, kOverflowsVertically, kNeedsMove, kRefreshBars,
                  kSetScrollPosition, kMoveLocal };

constinit PelkVirtualSlots s_ScrollViewSlots(&ScrollViewClass, kSlotNames, 7);

bool Alive(OrvaneEngine::Object* object) { return OrvaneEngine::Object::op_Implicit(object); }

// Non-finite components as 0: nothing the view writes carries a NaN.
OrvaneEngine::Vector3 Finite(OrvaneEngine::Vector3 v)
{
    return OrvaneEngine::Vector3(std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f,
                                 std::isfinite(v.z) ? v.z : 0.0f);
}

// Half of the view, in whole pixels: the width rounded, made even, halved.
float HalfView(float size)
{
    // A size of 301.4 rounds to 301, drops to 300 and gives 150; an odd size would otherwise leave
    // half a pixel over.
    int32_t whole = OrvaneEngine::Mathf::RoundAsInt(size);
    if ((whole & 1) != 0)
        --whole;
    return static_cast<float>(whole / 2);
}

// Content of that size, with the soft borders of a soft-edged panel, is
// larger than the panel's view (after rounding halves to even).
bool Overflows(UIPanel* panel, float contentSize, float softness, int32_t viewSize)
{
    // Content 300 wide with softness 10 counts as 320; in a 310 view that leaves 10, which
    // overflows. A remainder of 0.5 rounds to 0 and does not.
    if (panel->get_clipMode() == ClipMode::SoftEdge)
        contentSize += softness * 2.0f;
    return OrvaneEngine::Mathf::RoundAsInt(contentSize - static_cast<float>(viewSize)) > 0;
}

// part / size clamped to 0..1; over a size of 0 an infinite share counts
// by its sign (1 or 0) and a NaN one as 0.
float Share(float part, float size)
{
    const float share = part / size;
    return std::isfinite(share) ? OrvaneEngine::Mathf::ClampUnit(share) : (share > 0.0f ? 1.0f : 0.0f);
}

// A bar's value from the content's share before the view and the share
// outside it.
float BarValue(float before, float total, bool inverted)
{
    // before 0.125 and total 0.5 give 0.25, or 0.75 inverted. Next to nothing outside the view
    // leaves no ratio to take, so the bar goes to its end value.
    if (total > 0.001f)
        return inverted ? 1.0f - before / total : before / total;
    return inverted ? 0.0f : 1.0f;
}

// Sets the view's flag for its lifetime, so the bars' notifications that
// the view causes are not taken for the user's.
class BarCallbackScope {
public:
    explicit BarCallbackScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~BarCallbackScope() { m_Flag = false; }
    BarCallbackScope(const BarCallbackScope&) = delete;
    BarCallbackScope& operator=(const BarCallbackScope&) = delete;

private:
    bool& m_Flag;
};

}  // namespace PelkScrollViewSupport

using PelkScrollViewSupport::Alive;
using PelkScrollViewSupport::Finite;
using OrvaneEngine::Mathf;
using OrvaneEngine::Vector4;

using PelkScrollViewSupport::s_ScrollViewSlots;

BufferList<PelkScrollView*>* PelkScrollView::activeViews = nullptr;

BufferList<PelkScrollView*>* PelkScrollView::GetActiveViews()
{
    if (activeViews == nullptr)
        activeViews = BufferList<PelkScrollView*>::New();
    return activeViews;
}

// ---------------------------------------------------------------------------
// Properties

PelkScrollView::Bounds PelkScrollView::get_contentBounds()
{
    // The bounds are taken in the view's own space, so scrolling, which moves that transform,
    // leaves them valid. Changed content needs boundsValid cleared before the next read.
    if (!boundsValid)
    {
        boundsValid = true;
        ownTransform = get_transform();
        contentBounds = PelkMathUtil::RelativeWidgetBounds(ownTransform, ownTransform, false, true);
    }
    return contentBounds;
}

bool PelkScrollView::get_movesHorizontally()
{
    return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customAxes.x != 0.0f);
}

bool PelkScrollView::get_movesVertically()
{
    return movement == Movement::Vertical || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customAxes.y != 0.0f);
}

bool PelkScrollView::get_overflowsHorizontally()
{
    return Alive(panel) && PelkScrollViewSupport::Overflows(panel, CallContentBounds(this).get_size().x,
                                                            panel->GetClipSoftness().x, panel->get_width());
}

bool PelkScrollView::get_overflowsVertically()
{
    return Alive(panel) && PelkScrollViewSupport::Overflows(panel, CallContentBounds(this).get_size().y,
                                                            panel->GetClipSoftness().y, panel->get_height());
}

bool PelkScrollView::get_needsMove()
{
    if (!dragOnlyIfOverflowing)
        return true;
    if (!Alive(panel))
        return false;
    const Vector4 clip = panel->get_finalClipRegion();
    const Bounds b = CallContentBounds(this);
    const Vector2 screen = PelkTools::get_screenSize();
    // A clip region of size 0 stands for the whole screen.
    const float hx = clip.z != 0.0f ? clip.z * 0.5f : screen.x;
    const float hy = clip.w != 0.0f ? clip.w * 0.5f : screen.y;
    const Vector3 min = b.get_min(), max = b.get_max();
    // One overhanging edge on a permitted axis is enough: with the clip centred on 0 and 400 wide,
    // content starting at -210 passes the -200 edge.
    if (get_movesHorizontally() && (min.x < clip.x - hx || max.x > clip.x + hx))
        return true;
    return get_movesVertically() && (min.y < clip.y - hy || max.y > clip.y + hy);
}

void PelkScrollView::set_momentum(Vector3 value)
{
    momentum = Finite(value);
    // LateUpdate skips its movement part while shouldMove is false, so without this the momentum
    // would not be spent.
    shouldMove = true;
}

// ---------------------------------------------------------------------------
// Input

void PelkScrollView::HandlePress(bool isPressed)
{
    if (UICamera::activeScheme == UICamera::InputScheme::ControllerInput)
        return;
    // With smoothStart a press only arms the drag; the first HandleDrag call that gets through
    // starts it and fires dragStarted.
    if (smoothStart && isPressed)
    {
        dragHasStarted = false;
        dragStartOffset = Vector2::get_zeroVector();
    }
    if (!PelkTools::GetActive(this))
        return;
    // Runs before the shouldMove exit, so the tracked pointer is let go even when the content has
    // no need to move. The release of another pointer leaves the tracking alone.
    if (!isPressed && UICamera::currentPointerId == dragTouchId)
        dragTouchId = kNoDrag;
    boundsValid = false;
    shouldMove = CallNeedsMove(this);
    if (!shouldMove)
        return;
    pressed = isPressed;
    if (isPressed)
        BeginPress();
    else
        EndPress();
}

void PelkScrollView::BeginPress()
{
    // A press catches the content: glide, wheel and spring all stop, or they would pull against
    // the pointer.
    momentum = Vector3::get_zeroVector();
    pendingWheel = 0.0f;
    StopSpring();
    Transform* own = OwnTransform();
    lastWorldPosition = UICamera::lastHitPoint;
    // The plane passes through the pressed point and faces along the view's own z axis. HandleDrag
    // meets pointer rays with it, so tilted views and perspective cameras still give movement
    // within the view.
    dragPlane = OrvaneEngine::Plane(own->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), lastWorldPosition);
    if (Alive(panel))
    {
        const Vector2 clip = panel->GetClipOffset();
        panel->SetClipOffset(Mathf::RoundToNearest(clip.x), Mathf::RoundToNearest(clip.y));
    }
    const Vector3 local = own->get_localPosition();
    own->set_localPosition(Vector3(Mathf::RoundToNearest(local.x), Mathf::RoundToNearest(local.y), local.z));
    if (!smoothStart)
    {
        dragHasStarted = true;
        dragStartOffset = Vector2::get_zeroVector();
        Fire(dragStarted);
    }
}

void PelkScrollView::EndPress()
{
    // Centring on a child decides where the content settles, so the edge clamp below is passed
    // over.
    if (PelkCenterScrollViewOnChild* centre = LiveCentreOnChild())
    {
        centre->Recenter();
        return;
    }
    if (keepContentInside && Clips())
        ClampToBounds(dragEffect == DragEffect::None, get_movesHorizontally(), get_movesVertically());
    if (dragHasStarted)
        Fire(dragEnded);
    if (!shouldMove)
        Fire(stoppedMoving);
}

void PelkScrollView::HandleDrag()
{
    if (UICamera::activeScheme == UICamera::InputScheme::ControllerInput || !PelkTools::GetActive(this) ||
        !shouldMove)
        return;
    // The first pointer to drag is tracked until its release; the bars' fading and
    // SetScrollPosition read this id too.
    if (dragTouchId == kNoDrag)
        dragTouchId = UICamera::currentPointerId;
    UICamera::PointerState* pointer = UICamera::currentPointer;
    if (pointer != nullptr)
        pointer->clickEligibility = UICamera::ClickEligibility::ClickIfStill;
    if (smoothStart && !dragHasStarted)
    {
        dragHasStarted = true;
        // The travel before this first drag call is subtracted from later positions. After 12
        // pixels of travel the first ray goes through the press point, so the content starts
        // without a jump.
        dragStartOffset = pointer != nullptr ? pointer->moveSincePress : Vector2::get_zeroVector();
        Fire(dragStarted);
    }
    if (pointer == nullptr || !Alive(UICamera::hitCamera))
        return;
    const Vector2 at = smoothStart ? pointer->screenPos - dragStartOffset : pointer->screenPos;
    const OrvaneEngine::Ray ray = UICamera::hitCamera->ScreenPointToRay(Vector3(at.x, at.y, 0.0f));
    float enter = 0.0f;
    if (!dragPlane.Raycast(ray, enter))
        return;
    const Vector3 hit = ray.GetPoint(enter);
    Vector3 offset = hit - lastWorldPosition;
    lastWorldPosition = hit;
    if (offset != Vector3::get_zeroVector())
    {
        Transform* own = OwnTransform();
        // The offset is masked in local space and turned back, so a rotated Horizontal view slides
        // along its own x axis rather than the world's.
        offset = own->TransformDirection(KeepPermittedAxes(own->InverseTransformDirection(offset)));
    }
    // Each drag step blends 67 percent of the way to the raised momentum. From rest, with
    // momentumAmount 35 and an offset of 10, that is 10 * 0.35 * 0.67, about 2.3.
    momentum = dragEffect == DragEffect::None
                   ? Vector3::get_zeroVector()
                   : Vector3::Interpolate(momentum, momentum + offset * (0.01f * momentumAmount), 0.67f);
    momentum = Finite(momentum);
    if (rubberBand && dragEffect == DragEffect::MomentumAndSpring && ConstraintFor(true, true).get_length() > 1.0f)
    {
        // Past an edge the content follows the finger at half speed.
        MoveWorld(offset * 0.5f);
        momentum = momentum * 0.5f;
    }
    else
        MoveWorld(offset);
    // Outside MomentumAndSpring each drag step is held at the edges at once; with it, the content
    // may pass them and the spring brings it back later.
    if (keepContentInside && Clips() && dragEffect != DragEffect::MomentumAndSpring)
        ClampToBounds(true, get_movesHorizontally(), get_movesVertically());
}

void PelkScrollView::HandleWheel(float delta)
{
    if (!PelkTools::GetActive(this) || wheelFactor == 0.0f || !std::isfinite(delta))
        return;
    StopSpring();
    shouldMove = shouldMove || CallNeedsMove(this);
    // A turn the other way drops what is still pending; 0 counts as positive.
    if (Mathf::SignNonZero(pendingWheel) != Mathf::SignNonZero(delta))
        pendingWheel = 0.0f;
    pendingWheel += delta * wheelFactor;
    if (!std::isfinite(pendingWheel))
        pendingWheel = 0.0f;
}

// ---------------------------------------------------------------------------
// Moving the content

void PelkScrollView::MoveLocal(Vector3 offset)
{
    offset = Finite(offset);
    Transform* own = OwnTransform();
    // Transform and clip offset move by opposite amounts: an x offset of 20 puts the content 20 to
    // the right and the clip 20 to the left within it, so the window itself stays in place.
    own->set_localPosition(own->get_localPosition() + offset);
    if (Alive(panel))
    {
        const Vector2 clip = panel->GetClipOffset();
        panel->SetClipOffset(clip.x - offset.x, clip.y - offset.y);
    }
    // No new measurement: the move leaves the bounds unchanged in the view's own space.
    CallRefreshBars(this, false);
}

void PelkScrollView::MoveWorld(Vector3 offset)
{
    Transform* own = OwnTransform();
    // Subtracting the transformed origin cancels the translation, so what is left is the offset as
    // a local vector, scale included.
    const Vector3 local = own->InverseTransformPoint(offset) - own->InverseTransformPoint(Vector3::get_zeroVector());
    CallMoveLocal(this, local);
}

void PelkScrollView::SetScrollPosition(float x, float y, bool updateBars)
{
    if (!Alive(panel))
        panel = GetComponent<UIPanel>();
    StopSpring();
    if (!Alive(panel))
        return;
    const Bounds b = CallContentBounds(this);
    const Vector3 min = b.get_min(), max = b.get_max();
    // Written as negated comparisons so that NaN bounds are turned away along with empty ones.
    if (!(max.x > min.x) || !(max.y > min.y))
        return;
    const Vector4 clip = panel->get_finalClipRegion();
    const float hx = clip.z * 0.5f, hy = clip.w * 0.5f;
    // The range that the clip's centre may take. Content from -100 to 500 under a clip 200 wide
    // gives left 0 and right 400, so x 0.5 puts the centre at 200.
    float left = min.x + hx, right = max.x - hx, bottom = min.y + hy, top = max.y - hy;
    if (panel->get_clipMode() == ClipMode::SoftEdge)
    {
        // The soft border widens the range, so the outermost content can be scrolled clear of the
        // faded edge.
        const Vector2 soft = panel->GetClipSoftness();
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    // NaN positions read as 0 (Interpolate clamps the others).
    const float ox = Mathf::Interpolate(left, right, x == x ? x : 0.0f);
    // Top comes first, so y 0 shows the top of the content and y 1 the bottom.
    const float oy = Mathf::Interpolate(top, bottom, y == y ? y : 0.0f);
    if (!std::isfinite(ox) || !std::isfinite(oy))
        return;
    const bool horizontal = get_movesHorizontally(), vertical = get_movesVertically();
    // Moves the transform against the clip offset set below: from centre 0 to 200, the content
    // shifts by -200 and the window keeps its place. With updateBars only the clip offset is
    // written.
    if (!updateBars)
    {
        Transform* own = OwnTransform();
        Vector3 local = own->get_localPosition();
        if (horizontal)
            local.x += clip.x - ox;
        if (vertical)
            local.y += clip.y - oy;
        own->set_localPosition(local);
    }
    const Vector4 base = panel->get_baseClipRegion();
    // A barred axis gets its present centre back, so its offset does not change.
    panel->SetClipOffset((horizontal ? ox : clip.x) - base.x, (vertical ? oy : clip.y) - base.y);
    // Bounds are measured again only while no pointer holds the view.
    if (updateBars)
        CallRefreshBars(this, dragTouchId == kNoDrag);
}

void PelkScrollView::ResetToContentPivot()
{
    if (!get_isActiveAndEnabled())
        return;
    boundsValid = false;
    const Vector2 p = PelkMathUtil::PivotOffset(contentPivot);
    // SetScrollPosition counts y from the top and the pivot offset from the bottom, hence 1 - p.y.
    // The first call moves the content; the second arrives at the same clip offset and refreshes
    // the bars.
    CallSetScrollPosition(this, p.x, 1.0f - p.y, false);
    CallSetScrollPosition(this, p.x, 1.0f - p.y, true);
}

void PelkScrollView::ApplyBarValues()
{
    if (ignoreBarCallbacks || (!Alive(horizontalBar) && !Alive(verticalBar)))
        return;
    PelkScrollViewSupport::BarCallbackScope scope(ignoreBarCallbacks);
    boundsValid = false;
    const Vector2 p = PelkMathUtil::PivotOffset(contentPivot);
    // The position follows the bars here, and the content pivot stands in for a bar that is
    // missing.
    const float x = Alive(horizontalBar) ? horizontalBar->get_value() : p.x;
    const float y = Alive(verticalBar) ? verticalBar->get_value() : 1.0f - p.y;
    CallSetScrollPosition(this, x, y, false);
    CallRefreshBars(this, true);
}

void PelkScrollView::OnBarChanged()
{
    if (ignoreBarCallbacks)
        return;
    PelkScrollViewSupport::BarCallbackScope scope(ignoreBarCallbacks);
    // The bars already show the new value, so they are not refreshed. A missing bar counts as 0,
    // the left or top end.
    CallSetScrollPosition(this, Alive(horizontalBar) ? horizontalBar->get_value() : 0.0f,
                          Alive(verticalBar) ? verticalBar->get_value() : 0.0f, false);
}

bool PelkScrollView::ClampToBounds(bool instant) { return ClampToBounds(instant, true, true); }

bool PelkScrollView::ClampToBounds(bool instant, bool horizontal, bool vertical)
{
    const Vector3 constraint = ConstraintFor(horizontal, vertical);
    // A squared length of 0.1 is about 0.32 units: smaller overhangs are left alone and false is
    // returned.
    if (constraint.get_lengthSquared() <= 0.1f)
        return false;
    // Only MomentumAndSpring ever springs; other effects jump back even when instant is false.
    if (instant || dragEffect != DragEffect::MomentumAndSpring)
    {
        CallMoveLocal(this, constraint);
        // Only the corrected axes lose momentum, so a view that hits its right edge can go on
        // gliding vertically.
        if (std::abs(constraint.x) > 0.01f)
            momentum.x = 0.0f;
        if (std::abs(constraint.y) > 0.01f)
            momentum.y = 0.0f;
        if (std::abs(constraint.z) > 0.01f)
            momentum.z = 0.0f;
        pendingWheel = 0.0f;
        return true;
    }
    const Vector3 target = OwnTransform()->get_localPosition() + constraint;
    // The panel is alive here, as ConstraintFor gives zero without one. The rounded target lets
    // the content settle on whole units.
    PelkSpringPanel::Begin(panel->get_gameObject(),
                           Vector3(Mathf::RoundToNearest(target.x), Mathf::RoundToNearest(target.y), target.z),
                           kSpringStrength);
    return true;
}

void PelkScrollView::StopSpring()
{
    PelkSpringPanel* spring = GetComponent<PelkSpringPanel>();
    if (Alive(spring))
        spring->set_enabled(false);
}

// ---------------------------------------------------------------------------
// Bars

void PelkScrollView::RefreshBars(bool recalculateBounds)
{
    if (!Alive(panel))
        return;
    const bool horizontal = Alive(horizontalBar), vertical = Alive(verticalBar);
    if (!horizontal && !vertical)
    {
        if (recalculateBounds)
            boundsValid = false;
        return;
    }
    if (recalculateBounds)
    {
        boundsValid = false;
        shouldMove = CallNeedsMove(this);
    }
    const Bounds b = CallContentBounds(this);
    const Vector3 min = b.get_min(), max = b.get_max();
    const Vector4 clip = panel->get_finalClipRegion();
    const bool soft = panel->get_clipMode() == ClipMode::SoftEdge;
    if (horizontal && min.x < max.x)
    {
        float half = PelkScrollViewSupport::HalfView(clip.z);
        if (soft)
            half -= panel->GetClipSoftness().x;
        // Passed on are the content lengths before and after the view. Content 0 to 400 under a
        // clip centred on 150 and 200 wide gives 50 and 150.
        RefreshBar(horizontalBar, clip.x - half - min.x, max.x - (clip.x + half), max.x - min.x, half * 2.0f, false);
    }
    if (vertical && min.y < max.y)
    {
        float half = PelkScrollViewSupport::HalfView(clip.w);
        if (soft)
            half -= panel->GetClipSoftness().y;
        // contentMin here is the part below the view; inverted makes the bar's value count from
        // the top.
        RefreshBar(verticalBar, clip.y - half - min.y, max.y - (clip.y + half), max.y - min.y, half * 2.0f, true);
    }
}

void PelkScrollView::RefreshBar(PelkProgressBar* bar, float contentMin, float contentMax, float contentSize,
                                float viewSize, bool inverted)
{
    if (!Alive(bar))
        return;
    PelkScrollViewSupport::BarCallbackScope scope(ignoreBarCallbacks);
    float a = 0.0f, total = 0.0f;
    // With 50 before, 150 after and a size of 400, the shares are 0.125 and 0.375: value 0.25 and
    // bar size 0.5.
    if (viewSize < contentSize)
    {
        a = PelkScrollViewSupport::Share(contentMin, contentSize);
        total = a + PelkScrollViewSupport::Share(contentMax, contentSize);
        bar->set_value(PelkScrollViewSupport::BarValue(a, total, inverted));
    }
    else
    {
        // Content that fits has negative lengths outside the view; negated, they measure the empty
        // margins on either side.
        a = PelkScrollViewSupport::Share(-contentMin, contentSize);
        const float b = PelkScrollViewSupport::Share(-contentMax, contentSize);
        total = a + b;
        bar->set_value(PelkScrollViewSupport::BarValue(a, total, inverted));
        // Divided by the size once more, as the bars always were.
        if (contentSize > 0.0f)
            total = PelkScrollViewSupport::Share(a, contentSize) + PelkScrollViewSupport::Share(b, contentSize);
    }
    if (bar->GetClass()->IsSubclassOf(ScriptClassOf<PelkScrollBar*>()))
        static_cast<PelkScrollBar*>(bar)->set_barSize(1.0f - total);
}

// ---------------------------------------------------------------------------
// Engine messages

void PelkScrollView::Awake()
{
    ownTransform = get_transform();
    panel = GetComponent<UIPanel>();
    // Clips is false for ClipMode::None, and then keepContentInside would have no effect.
    if (Alive(panel) && panel->get_clipMode() == ClipMode::None)
        panel->set_clipMode(ClipMode::ConstrainOnly);
    // legacyAxes turns into a movement mode: (1, 0) is Horizontal, while (0.5, 1) becomes Custom
    // with those weights. It is then cleared, so the conversion is not repeated.
    if (movement != Movement::Custom && legacyAxes.get_lengthSquared() > 0.001f)
    {
        const float x = legacyAxes.x, y = legacyAxes.y;
        if (x == 1.0f && y == 0.0f)
            movement = Movement::Horizontal;
        else if (x == 0.0f && y == 1.0f)
            movement = Movement::Vertical;
        else if (x == 1.0f && y == 1.0f)
            movement = Movement::Unrestricted;
        else
        {
            movement = Movement::Custom;
            customAxes = Vector2(x, y);
        }
        legacyAxes = Vector3::get_zeroVector();
    }
    // Only a pivot still at TopLeft takes the legacy offset, whose y counts from the top: (0, 1)
    // is looked up as (0, 0).
    if (contentPivot == PivotPoint::TopLeft && Vector2::LengthSquaredOf(legacyResetOffset) >= 1e-10f)
    {
        contentPivot = PelkMathUtil::PivotFromOffset(Vector2(legacyResetOffset.x, 1.0f - legacyResetOffset.y));
        legacyResetOffset = Vector2::get_zeroVector();
    }
}

void PelkScrollView::OnEnable()
{
    GetActiveViews()->Add(this);
    // Until Start has run the bars are left to it, so their callback is not added by both.
    if (started && OrvaneEngine::Application::get_isPlaying())
        AttachBars();
}

void PelkScrollView::Start()
{
    started = true;
    if (OrvaneEngine::Application::get_isPlaying())
        AttachBars();
}

void PelkScrollView::OnDisable() { GetActiveViews()->Remove(this); }

void PelkScrollView::LateUpdate()
{
    if (!OrvaneEngine::Application::get_isPlaying())
        return;
    const float dt = PelkRealClock::get_deltaTime();
    // Comes before the shouldMove test, since bars go on fading after the view has come to rest.
    if (barVisibility != BarVisibility::Always && (Alive(horizontalBar) || Alive(verticalBar)))
        FadeBars(dt);
    if (!shouldMove)
        return;
    if (pressed)
    {
        pendingWheel = 0.0f;
        // Called for its effect on momentum alone; the drag itself moves the content. A pointer
        // held still before release therefore lets the throw die away.
        PelkMathUtil::SpringDecay(momentum, kMomentumDamping, dt);
        return;
    }
    if (momentum.get_length() > 0.0001f || pendingWheel != 0.0f)
        StepMomentum(dt);
    else
        ComeToRest();
}

void PelkScrollView::StepMomentum(float dt)
{
    Transform* own = OwnTransform();
    const float p = pendingWheel * 0.05f;
    // The wheel amount goes to both axes and the mask keeps the permitted ones, so one wheel
    // scrolls horizontal and vertical views alike. In an Unrestricted view a pending 2 takes 0.1
    // from each.
    momentum = Finite(momentum - own->TransformDirection(KeepPermittedAxes(Vector3(p, p, 0.0f))));
    pendingWheel = PelkMathUtil::SpringApproach(pendingWheel, 0.0f, kWheelDamping, dt);
    // Eased this far the amount stops shrinking (each step's part of it rounds
    // to nothing) and would keep the view moving for good: it is spent.
    if (std::abs(pendingWheel) < std::numeric_limits<float>::min())
        pendingWheel = 0.0f;
    // SpringDecay damps momentum and returns this frame's travel.
    MoveWorld(PelkMathUtil::SpringDecay(momentum, kMomentumDamping, dt));
    if (keepContentInside && Clips())
    {
        PelkCenterScrollViewOnChild* centre = LiveCentreOnChild();
        if (centre != nullptr && centre->get_isActiveAndEnabled())
        {
            // With a page threshold the glide ends here; without one the centring is worked out
            // anew each step.
            if (centre->pageThreshold != 0.0f)
            {
                momentum = Vector3::get_zeroVector();
                pendingWheel = 0.0f;
            }
            else
                centre->Recenter();
        }
        else
            ClampToBounds(false, get_movesHorizontally(), get_movesVertically());
    }
    Fire(momentumMoved);
}

void PelkScrollView::ComeToRest()
{
    pendingWheel = 0.0f;
    momentum = Vector3::get_zeroVector();
    PelkSpringPanel* spring = GetComponent<PelkSpringPanel>();
    // A spring is still moving the content; shouldMove stays set, so this check runs again next
    // frame and stoppedMoving waits for the spring.
    if (Alive(spring) && spring->get_enabled())
        return;
    // Turns off the movement part of LateUpdate, so stoppedMoving fires once for each time the
    // view comes to rest here.
    shouldMove = false;
    Fire(stoppedMoving);
}

// ---------------------------------------------------------------------------
// Helpers

void PelkScrollView::AttachBars()
{
    AttachBar(horizontalBar, &PelkScrollView::CallOverflowsHorizontally);
    AttachBar(verticalBar, &PelkScrollView::CallOverflowsVertically);
}

void PelkScrollView::AttachBar(PelkProgressBar* bar, bool (*overflows)(PelkScrollView*))
{
    if (!Alive(bar))
        return;
    // Found by its name, so OnBarChanged must keep this name and its METHOD entry in the
    // registration below.
    ScriptMethod* method = GetClass()->FindMethod("OnBarChanged", 0, kSearchInstanceOnly);
    EventDelegate::Add(bar->onChange, EventDelegate::Handler::New(this, method));
    bar->set_alpha(barVisibility == BarVisibility::Always || overflows(this) ? 1.0f : 0.0f);
}

void PelkScrollView::FadeBars(float deltaTime)
{
    bool showH = false, showV = false;
    // WhenDragging needs a held pointer or a noticeable glide; otherwise a bar shows whenever its
    // axis overflows.
    if (barVisibility != BarVisibility::WhenDragging || dragTouchId != kNoDrag || momentum.get_length() > 0.01f)
    {
        showV = CallOverflowsVertically(this);
        showH = CallOverflowsHorizontally(this);
    }
    FadeBar(horizontalBar, showH, deltaTime);
    FadeBar(verticalBar, showV, deltaTime);
}

void PelkScrollView::FadeBar(PelkProgressBar* bar, bool show, float deltaTime)
{
    if (!Alive(bar))
        return;
    const float before = bar->get_alpha();
    const float after = Mathf::ClampUnit(before + deltaTime * (show ? kFadeInRate : -kFadeOutRate));
    if (after != before)
        bar->set_alpha(after);
}

PelkScrollView::Vector3 PelkScrollView::KeepPermittedAxes(Vector3 local)
{
    switch (movement)
    {
    case Movement::Horizontal:
        return Vector3(local.x, 0.0f, 0.0f);
    case Movement::Vertical:
        return Vector3(0.0f, local.y, 0.0f);
    case Movement::Unrestricted:
        return Vector3(local.x, local.y, 0.0f);
    // Custom scales rather than masks: weights (0.5, 1) halve horizontal movement.
    default:
        return Vector3(local.x * customAxes.x, local.y * customAxes.y, 0.0f);
    }
}

PelkScrollView::Vector3 PelkScrollView::ConstraintFor(bool horizontal, bool vertical)
{
    if (!Alive(panel))
        return Vector3::get_zeroVector();
    const Bounds b = CallContentBounds(this);
    const Vector3 min = b.get_min(), max = b.get_max();
    // The panel returns the shift that would bring the bounds back inside its clip area; adding it
    // to the position undoes the overhang.
    Vector3 constraint = UIPanel::CallConstrainOffsetFor(panel, Vector2(min.x, min.y), Vector2(max.x, max.y));
    if (!horizontal)
        constraint.x = 0.0f;
    if (!vertical)
        constraint.y = 0.0f;
    return Finite(constraint);
}

bool PelkScrollView::Clips() { return Alive(panel) && panel->get_clipMode() != ClipMode::None; }

PelkScrollView::Transform* PelkScrollView::OwnTransform()
{
    if (!Alive(ownTransform))
        ownTransform = get_transform();
    return ownTransform;
}

PelkCenterScrollViewOnChild* PelkScrollView::LiveCentreOnChild()
{
    return Alive(centreOnChild) ? centreOnChild : nullptr;
}

void PelkScrollView::Fire(Notification* notification)
{
    if (notification != nullptr)
        notification->Invoke();
}

// These wrappers go through the slot table instead of calling the method directly. The template's
// return type and the arguments must match the method, as the slot index carries no type.
PelkScrollView::Bounds PelkScrollView::CallContentBounds(PelkScrollView* view)
{
    return s_ScrollViewSlots.CallTyped<Bounds>(view, PelkScrollViewSupport::kContentBounds);
}
bool PelkScrollView::CallOverflowsHorizontally(PelkScrollView* view)
{
    return s_ScrollViewSlots.CallTyped<bool>(view, PelkScrollViewSupport::kOverflowsHorizontally);
}
bool PelkScrollView::CallOverflowsVertically(PelkScrollView* view)
{
    return s_ScrollViewSlots.CallTyped<bool>(view, PelkScrollViewSupport::kOverflowsVertically);
}
bool PelkScrollView::CallNeedsMove(PelkScrollView* view)
{
    return s_ScrollViewSlots.CallTyped<bool>(view, PelkScrollViewSupport::kNeedsMove);
}
void PelkScrollView::CallRefreshBars(PelkScrollView* view, bool recalculate)
{
    s_ScrollViewSlots.CallTyped<void>(view, PelkScrollViewSupport::kRefreshBars, recalculate);
}
void PelkScrollView::CallSetScrollPosition(PelkScrollView* view, float x, float y, bool updateBars)
{
    s_ScrollViewSlots.CallTyped<void>(view, PelkScrollViewSupport::kSetScrollPosition, x, y, updateBars);
}
void PelkScrollView::CallMoveLocal(PelkScrollView* view, Vector3 offset)
{
    s_ScrollViewSlots.CallTyped<void>(view, PelkScrollViewSupport::kMoveLocal, offset);
}

}  // namespace Pelk

// RefreshBars and ClampToBounds have two forms each; the script side sees
// both, the virtual one first so that slot lookups by name find it.
#define PELK_SCROLL_VIEW_METHOD(name, sig, isVirtual) \
    ::ScriptReflection::MakeMethod<static_cast<::ScriptReflection::MemberFunction<T, sig>>(&T::name)>(#name, isVirtual)

ORVANE_SCRIPT_ENUM(Pelk::PelkScrollView::Movement);
ORVANE_SCRIPT_ENUM(Pelk::PelkScrollView::DragEffect);
ORVANE_SCRIPT_ENUM(Pelk::PelkScrollView::BarVisibility);
ORVANE_SCRIPT_CLASS(Pelk::PelkScrollView::Notification, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(
    Pelk::PelkScrollView, OrvaneEngine::ScriptBehaviour,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkScrollView::kComponentMenu), FIELD(movement),
    FIELD(dragEffect), FIELD(keepContentInside), FIELD(dragOnlyIfOverflowing), FIELD(smoothStart), FIELD(rubberBand),
    FIELD(wheelFactor), FIELD(momentumAmount), FIELD(horizontalBar), FIELD(verticalBar), FIELD(barVisibility),
    FIELD(customAxes), FIELD(contentPivot), FIELD(dragStarted), FIELD(dragEnded), FIELD(momentumMoved),
    FIELD(stoppedMoving), FIELD(legacyAxes), FIELD(legacyResetOffset),
    FIELD(ownTransform, System::NonSerializedAttribute), FIELD(panel, System::NonSerializedAttribute),
    FIELD(dragPlane, System::NonSerializedAttribute), FIELD(lastWorldPosition, System::NonSerializedAttribute),
    FIELD(pressed, System::NonSerializedAttribute), FIELD(momentum, System::NonSerializedAttribute),
    FIELD(pendingWheel, System::NonSerializedAttribute), FIELD(contentBounds, System::NonSerializedAttribute),
    FIELD(boundsValid, System::NonSerializedAttribute), FIELD(shouldMove, System::NonSerializedAttribute),
    FIELD(ignoreBarCallbacks, System::NonSerializedAttribute), FIELD(dragTouchId, System::NonSerializedAttribute),
    FIELD(dragStartOffset, System::NonSerializedAttribute), FIELD(dragHasStarted, System::NonSerializedAttribute),
    FIELD(started, System::NonSerializedAttribute), FIELD(centreOnChild, System::NonSerializedAttribute),
    STATIC_FIELD(activeViews), METHOD(get_panel), METHOD(get_isDragging), VIRTUAL_METHOD(get_contentBounds),
    METHOD(get_movesHorizontally), METHOD(get_movesVertically), VIRTUAL_METHOD(get_overflowsHorizontally),
    VIRTUAL_METHOD(get_overflowsVertically), VIRTUAL_METHOD(get_needsMove), METHOD(get_momentum),
    METHOD(set_momentum), METHOD(HandlePress), METHOD(HandleDrag), METHOD(HandleWheel), VIRTUAL_METHOD(MoveLocal),
    METHOD(MoveWorld), VIRTUAL_METHOD(SetScrollPosition), METHOD(ResetToContentPivot), METHOD(ApplyBarValues),
    METHOD(OnBarChanged), METHOD(InvalidateBounds), PELK_SCROLL_VIEW_METHOD(ClampToBounds, bool(bool, bool, bool), false),
    PELK_SCROLL_VIEW_METHOD(ClampToBounds, bool(bool), false), METHOD(StopSpring),
    PELK_SCROLL_VIEW_METHOD(RefreshBars, void(bool), true), PELK_SCROLL_VIEW_METHOD(RefreshBars, void(), false),
    METHOD(RefreshBar), METHOD(Awake), METHOD(OnEnable), METHOD(Start), METHOD(OnDisable), METHOD(LateUpdate));
// One body for each name in kSlotNames; a new slot needs its own.
PELK_NATIVE_BODY(Pelk::PelkScrollView, get_contentBounds);
PELK_NATIVE_BODY(Pelk::PelkScrollView, get_overflowsHorizontally);
PELK_NATIVE_BODY(Pelk::PelkScrollView, get_overflowsVertically);
PELK_NATIVE_BODY(Pelk::PelkScrollView, get_needsMove);
PELK_NATIVE_BODY(Pelk::PelkScrollView, SetScrollPosition);
PELK_NATIVE_BODY(Pelk::PelkScrollView, MoveLocal);
// Written out because RefreshBars is overloaded and the cast has to pick the bool form.
static const ::Pelk::PelkNativeBody<static_cast<void (Pelk::PelkScrollView::*)(bool)>(&Pelk::PelkScrollView::RefreshBars)>
    s_PelkScrollViewRefreshBarsBody;
