/*
 * Scrolls a view so that one of this object's children comes to the centre of its panel. Recenter
 * runs at start, on re-enable and after a drag: it finds the view, picks the active child nearest
 * to where the momentum leads, lets PageFrom swap it for a neighbour, and passes it to CenterOn.
 * CenterOn starts a spring on the panel and reports the chosen object. The scrollView field also
 * records that the drag handlers are subscribed, so it is set only in FindScrollView.
 */
#include "Scripts/UIToolkit/Controls/PelkCenterScrollViewOnChild.h"

#include <cmath>
#include <limits>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/UIToolkit/Controls/PelkGrid.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Controls/PelkWrapContent.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkCenterScrollViewOnChildSupport {

// The handler method made into a delegate of the callback's type.
template <class Handler>
void Subscribe(Handler*& callback, PelkCenterScrollViewOnChild* centre)
{
    // The handler is found by its name, so OnDragFinished must keep that name, take no parameters
    // and stay in the class registration below. Combine adds it to the handlers already there.
    ScriptMethod* method = centre->GetClass()->FindMethod("OnDragFinished", 0, kSearchInstanceOnly);
    callback = static_cast<Handler*>(ScriptDelegate::Combine(callback, Handler::New(centre, method)));
}

Vector3 PanelCentre(UIPanel* panel)
{
    // Corners 0 and 2 are used as a diagonal, whose midpoint is the centre: (0, 0) and (4, 2) give
    // (2, 1), in world space.
    Array<Vector3>* corners = panel->GetWorldCorners();
    return ((*corners)[0] + (*corners)[2]) * 0.5f;
}

}  // namespace PelkCenterScrollViewOnChildSupport

using namespace PelkCenterScrollViewOnChildSupport;

bool PelkCenterScrollViewOnChild::FindScrollView()
{
    // A live view means the subscriptions below were already made; passing this point again would
    // make each drag end call the handler twice.
    if (IsAlive(scrollView))
        return true;
    scrollView = PelkTools::FindUpward<PelkScrollView>(get_gameObject());
    if (!IsAlive(scrollView))
    {
        scrollView = nullptr;
        const std::string text = PelkTools::DisplayTypeName(this) + kNoScrollViewText +
                                 PelkTools::DisplayTypeName<PelkScrollView>() + kNoScrollViewEnd;
        Debug::LogWarningMessage(ScriptString::NewUtf8(text.c_str()), this);
        set_enabled(false);
        return false;
    }
    // The view refers back to this component from here on; OnDisable clears that link and OnEnable
    // restores it.
    scrollView->centreOnChild = this;
    Subscribe(scrollView->dragEnded, this);
    if (IsAlive(scrollView->horizontalBar))
        Subscribe(scrollView->horizontalBar->dragEnded, this);
    if (IsAlive(scrollView->verticalBar))
        Subscribe(scrollView->verticalBar->dragEnded, this);
    return true;
}

void PelkCenterScrollViewOnChild::Recenter()
{
    if (!FindScrollView())
        return;
    UIPanel* panel = scrollView->get_panel();
    Transform* own = get_transform();
    if (!IsAlive(panel) || own->get_childCount() == 0)
        return;
    const Vector3 panelCentre = PanelCentre(panel);
    Vector3 velocity = scrollView->get_momentum() * scrollView->momentumAmount;
    const Vector3 travel = PelkMathUtil::SpringDecay(velocity, kMomentumDamping, kMomentumTime);
    // The point is shifted against the expected travel: if the content is about to move right, the
    // child that will reach the centre now lies to its left.
    const Vector3 pickPoint = panelCentre - travel * kTravelShare;

    Transform* kept = nullptr;
    int32_t activeIndex = 0;
    int32_t activeCount = 0;
    float best = std::numeric_limits<float>::max();
    const int32_t count = own->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = own->GetChild(i);
        if (!child->get_gameObject()->get_activeInHierarchy())
            continue;
        // Squared distances order the children just as well as real ones. On a tie the earlier
        // child stays chosen.
        const float distance = (child->get_position() - pickPoint).get_lengthSquared();
        if (distance < best)
        {
            best = distance;
            kept = child;
            // Counts active children only, so that it can index the grid's list: with A inactive
            // and B and C active, C has index 1, not 2.
            activeIndex = activeCount;
        }
        ++activeCount;
    }
    // With no active child, kept is null; CenterOn then clears the centred object and still calls
    // onCentered.
    CenterOn(PageFrom(kept, activeIndex), panelCentre);
}

// Chooses the child to centre on after a short drag. When the nearest child is still the centred
// one but the drag passed pageThreshold, the neighbour in the grid's order is taken instead;
// otherwise kept is returned.
Transform* PelkCenterScrollViewOnChild::PageFrom(Transform* kept, int32_t activeIndex)
{
    UICamera::PointerState* touch = UICamera::currentPointer;
    if (pageThreshold <= 0.0f || touch == nullptr || !IsAlive(centeredObject) || kept == nullptr ||
        centeredObject->get_transform() != kept)
        return kept;
    const Vector2 moved = touch->moveSincePress;
    const Vector3 drag = get_transform()->get_rotation() * Vector3(moved.x, moved.y, 0.0f);
    float amount = drag.get_length();
    if (scrollView->movement == PelkScrollView::Movement::Horizontal)
        amount = drag.x;
    else if (scrollView->movement == PelkScrollView::Movement::Vertical)
        amount = drag.y;
    // Written as a negated comparison so that a NaN amount also keeps the current child.
    if (!(std::fabs(amount) > pageThreshold))
        return kept;
    PelkGrid* grid = get_gameObject()->GetComponent<PelkGrid>();
    // Without a sorted grid there is no defined order in which to look for a neighbour.
    if (!IsAlive(grid) || grid->sorting == PelkGrid::Sorting::None)
    {
        Debug::LogWarningMessage(ScriptString::NewUtf8(kNoSortedGridWarning), this);
        return kept;
    }
    PelkGrid::TransformList* ordered = grid->GetChildList();
    // An empty list makes this -1, and the range test at the end then returns kept.
    const int32_t last = ordered->get_Count() - 1;
    const bool wraps = IsAlive(get_gameObject()->GetComponent<PelkWrapContent>());
    int32_t index = activeIndex;
    // A positive drag steps back and a negative one forward. With last = 4, stepping back from 0
    // gives 4 when wrapping and 0 when not; stepping forward from 4 gives 0 or 4.
    if (amount > pageThreshold)
        index = activeIndex > 0 ? activeIndex - 1 : (wraps ? last : 0);
    else
        index = activeIndex < last ? activeIndex + 1 : (wraps ? 0 : last);
    // A grid whose list leaves out children this walk counted has nothing there.
    return index >= 0 && index <= last ? (*ordered)[index] : kept;
}

void PelkCenterScrollViewOnChild::CenterOn(Transform* target)
{
    // Does not search for a view: until FindScrollView has succeeded, this overload returns
    // without calling onCentered.
    if (!IsAlive(scrollView) || !IsAlive(scrollView->get_panel()))
        return;
    CenterOn(target, PanelCentre(scrollView->get_panel()));
}

void PelkCenterScrollViewOnChild::CenterOn(Transform* target, Vector3 panelCentre)
{
    UIPanel* panel = IsAlive(scrollView) ? scrollView->get_panel() : nullptr;
    if (IsAlive(target) && IsAlive(panel))
    {
        Transform* panelTransform = panel->get_transform();
        centeredObject = target->get_gameObject();
        // The child's distance from the centre is measured in the panel's local space, and the
        // panel moves by its opposite: with the panel at x = 100 and the child 40 to the right,
        // the spring aims at 60.
        Vector3 offset = panelTransform->InverseTransformPoint(target->get_position()) -
                         panelTransform->InverseTransformPoint(panelCentre);
        // Axes the view cannot scroll along are dropped, so centring never pushes the panel
        // sideways out of its track.
        if (!scrollView->get_movesHorizontally())
            offset.x = 0.0f;
        if (!scrollView->get_movesVertically())
            offset.y = 0.0f;
        offset.z = 0.0f;
        PelkSpringPanel* spring =
            PelkSpringPanel::Begin(panel->get_gameObject(), panelTransform->get_localPosition() - offset, springStrength);
        spring->whenArrived = onSpringFinished;
    }
    else
        centeredObject = nullptr;
    // Called as the spring starts, not when it arrives, and with null when nothing was centred.
    if (onCentered != nullptr)
        onCentered->Invoke(centeredObject);
}

void PelkCenterScrollViewOnChild::Start() { Recenter(); }

void PelkCenterScrollViewOnChild::OnEnable()
{
    // Before the first search there is no view, and Start does the first centring.
    if (!IsAlive(scrollView))
        return;
    scrollView->centreOnChild = this;
    Recenter();
}

void PelkCenterScrollViewOnChild::OnDisable()
{
    // Only the back link is cleared. The drag subscriptions stay, which is why OnDragFinished
    // checks the enabled flag.
    if (IsAlive(scrollView))
        scrollView->centreOnChild = nullptr;
}

// The threshold is compared with the size of the drag, so -30 becomes 30. Zero turns paging off.
void PelkCenterScrollViewOnChild::OnValidate() { pageThreshold = std::fabs(pageThreshold); }

void PelkCenterScrollViewOnChild::OnDragFinished()
{
    // A destroyed component's subscription stays on the view: it does nothing.
    if (IsAlive(this) && get_enabled())
        Recenter();
}

}  // namespace Pelk

namespace PelkCenterScrollViewOnChildSignatures {
using CenterOn = void(OrvaneEngine::Transform*);
using CenterOnAt = void(OrvaneEngine::Transform*, OrvaneEngine::Vector3);
}  // namespace PelkCenterScrollViewOnChildSignatures

ORVANE_SCRIPT_CLASS(Pelk::PelkCenterScrollViewOnChild::CenteredCallback, System::MulticastDelegate);
// The two CenterOn overloads share a name, so each is registered with its signature. The view and
// the centred object are not serialized and are found again at run time.
ORVANE_SCRIPT_CLASS(Pelk::PelkCenterScrollViewOnChild, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkCenterScrollViewOnChild::kComponentMenu),
                    FIELD(springStrength), FIELD(pageThreshold), FIELD(onSpringFinished), FIELD(onCentered),
                    PRIVATE_FIELD(scrollView, System::NonSerializedAttribute),
                    PRIVATE_FIELD(centeredObject, System::NonSerializedAttribute), METHOD(get_centeredObject),
                    METHOD(Recenter), METHOD_SIG(CenterOn, PelkCenterScrollViewOnChildSignatures::CenterOn),
                    METHOD_SIG(CenterOn, PelkCenterScrollViewOnChildSignatures::CenterOnAt), METHOD(Start), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnValidate), METHOD(OnDragFinished));
