/*
 * Passes an item's pointer events to a scroll view and keeps track of whether that view was set by
 * hand or found by search. The search runs at start, on later enables and after a release, and
 * replaces only a view that was missing or found by search. Comparing scrollView with lastFound
 * shows when other code has assigned a different one.
 */
#include "Scripts/UIToolkit/Controls/PelkDragScrollView.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkDragScrollView::OnEnable()
{
    ownTransform = get_transform();
    if (scrollView == nullptr && legacyScrollView != nullptr)
    {
        scrollView = legacyScrollView;
        legacyScrollView = nullptr;
    }
    // The first enable comes before Start, which does its own search, so only later enables search
    // here.
    if (started && (autoFound || scrollView == nullptr))
        FindScrollView();
}

void PelkDragScrollView::Start()
{
    started = true;
    FindScrollView();
}

void PelkDragScrollView::FindScrollView()
{
    PelkScrollView* found = PelkTools::FindUpward<PelkScrollView>(ownTransform);
    // A view set by hand survives: with A set and B nearest, A stays and autoFound remains false.
    // If the nearest view is the one already set, it counts as found and may be replaced later.
    if (scrollView == nullptr || (autoFound && found != scrollView))
    {
        scrollView = found;
        autoFound = true;
    }
    else if (scrollView == found)
        autoFound = true;
    lastFound = scrollView;
}

bool PelkDragScrollView::Forwards() { return IsAlive(scrollView) && PelkTools::GetActive(this); }

void PelkDragScrollView::OnPress(bool pressed)
{
    // scrollView changed since the last search, so the new value counts as a deliberate choice and
    // automatic searching stops.
    if (autoFound && lastFound != scrollView)
    {
        lastFound = scrollView;
        autoFound = false;
    }
    if (!IsAlive(scrollView) || !get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    scrollView->HandlePress(pressed);
    // The release is delivered before the new search, so it goes to the current view and not to
    // the one the item may now sit under.
    if (!pressed && autoFound)
    {
        scrollView = PelkTools::FindUpward<PelkScrollView>(ownTransform);
        lastFound = scrollView;
    }
}

void PelkDragScrollView::OnDrag(Vector2)
{
    if (Forwards())
        scrollView->HandleDrag();
}

void PelkDragScrollView::OnScroll(float delta)
{
    if (Forwards())
        scrollView->HandleWheel(delta);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkDragScrollView, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDragScrollView::kComponentMenu),
                    FIELD(scrollView), FIELD(legacyScrollView),
                    PRIVATE_FIELD(ownTransform, System::NonSerializedAttribute),
                    PRIVATE_FIELD(lastFound, System::NonSerializedAttribute),
                    PRIVATE_FIELD(autoFound, System::NonSerializedAttribute),
                    PRIVATE_FIELD(started, System::NonSerializedAttribute), METHOD(FindScrollView), METHOD(OnEnable),
                    METHOD(Start), METHOD(OnPress), METHOD(OnDrag), METHOD(OnScroll));
