/*
 * Answers which orientations a root controller supports, which one it is in and how the status bar
 * looks, and posts notices as its view comes and goes. A fixed kind answers with constants, while
 * the autorotating kind takes its mask from the screen manager and its current orientation from
 * the main view. The status bar answers come from the information dictionary through free
 * functions that the splash controller calls too.
 */
#include "Classes/UI/OrvaneViewControllerBase.h"

#include "Classes/OrvaneAppController.h"
#include "Classes/UI/OrvaneView.h"
#include "Runtime/player/ScreenManager.h"

namespace {

// The mask of interface orientation 1 to 4; 2 (portrait) for anything else.
int MaskOfOrientation(int orientation)
{
    // Orientation n becomes bit n: 1 gives 2 and 4 gives 1 << 4 = 16.
    return orientation >= 1 && orientation <= 4 ? 1 << orientation : 2;
}

}  // namespace

int SupportedOrientationsForRequest(int requestedOrientation, int autorotationMask)
{
    if (requestedOrientation != ScreenManager::kAutoRotation)
        return MaskOfOrientation(requestedOrientation);
    // The autorotation mask counts from bit 0 but the result from bit 1: a mask of 5 (bits 0 and
    // 2) adds 2 and 8, giving 10. Bits above the fourth are ignored, and an empty mask gives 0.
    int mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if ((autorotationMask & (1 << (orientation - 1))) != 0)
            mask |= MaskOfOrientation(orientation);
    return mask;
}

int OrvaneViewControllerBase::SupportedInterfaceOrientations(const ScreenManager& screen) const
{
    switch (m_Kind) {
    case kPortraitOnly: return 2;
    case kPortraitUpsideDownOnly: return 4;
    case kLandscapeLeftOnly: return 8;
    case kLandscapeRightOnly: return 16;
    case kAutorotating: break;
    }
    return SupportedOrientationsForRequest(screen.GetRequestedOrientation(), screen.GetEnabledOrientations());
}

bool StatusBarHiddenInInfo(const InfoDictionary& info) { return info.GetBool("UIStatusBarHidden").value_or(true); }

int StatusBarStyleInInfo(const InfoDictionary& info)
{
    const std::string style = info.GetString("UIStatusBarStyle").value_or(std::string());
    return style == "UIStatusBarStyleBlackOpaque" || style == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
}

bool OrvaneViewControllerBase::PrefersStatusBarHidden(const InfoDictionary& info) const
{
    return StatusBarHiddenInInfo(info);
}

int OrvaneViewControllerBase::PreferredStatusBarStyle(const InfoDictionary& info) const
{
    return StatusBarStyleInInfo(info);
}

int OrvaneViewControllerBase::InterfaceOrientation() const
{
    // A fixed kind's number n pairs with its mask 1 << n in SupportedInterfaceOrientations, so the
    // two switches have to change together.
    switch (m_Kind) {
    case kPortraitOnly: return 1;
    case kPortraitUpsideDownOnly: return 2;
    case kLandscapeLeftOnly: return 3;
    case kLandscapeRightOnly: return 4;
    case kAutorotating: break;
    }
    return m_OrvaneView != nullptr ? m_OrvaneView->ContentOrientation() : 1;
}

void OrvaneViewControllerBase::ViewWillAppear() { PostViewControllerNotification("kOrvaneMainViewWillAppear"); }
void OrvaneViewControllerBase::ViewDidAppear() { PostViewControllerNotification("kOrvaneMainViewDidAppear"); }
void OrvaneViewControllerBase::ViewWillDisappear() { PostViewControllerNotification("kOrvaneMainViewWillDisappear"); }
void OrvaneViewControllerBase::ViewDidDisappear() { PostViewControllerNotification("kOrvaneMainViewDidDisappear"); }
