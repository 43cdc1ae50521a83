/*
 * Keeps the per-view touch modes in one process-wide object that is created on first use.
 */
#include "Runtime/player/TouchViewSets.h"

namespace {

constexpr int kIgnoreTouches = 0;
constexpr int kOwnCoordinates = 1;

}  // namespace

void TouchViewSets::SetViewTouchMode(const void* view, int mode)
{
    // Leaving both sets first is what keeps a view out of two sets when its mode changes.
    ResetViewTouchMode(view);
    if (mode == kOwnCoordinates)
        m_OwnCoordinates.insert(view);
    else if (mode == kIgnoreTouches)
        m_Ignored.insert(view);
}

void TouchViewSets::ResetViewTouchMode(const void* view)
{
    m_OwnCoordinates.erase(view);
    m_Ignored.erase(view);
}

TouchViewSets& GetTouchViewSets()
{
    static TouchViewSets sets;
    return sets;
}
