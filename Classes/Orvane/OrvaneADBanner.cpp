/*
 * Places an ad banner view inside a parent view, keeps it in position through rotations, and turns
 * the view's callbacks into engine pauses and app events. Changes of layout, user centre or
 * visibility store a field and then run LayoutBannerImpl, which derives size and centre afresh
 * from the stored state. A banner that is not showing is moved below the parent's bottom edge; the
 * view's hidden flag only covers the time of a rotation.
 */
#include "Classes/Orvane/OrvaneADBanner.h"

#include "Classes/OrvaneAppController.h"
#include "Classes/UI/OrvaneView.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/PendingAppEvents.h"

namespace {

// The autoresizing mask of a view that keeps its width and height to its parent's.
constexpr int kFlexibleWidthAndHeight = 18;
// Has to be tested before the layout bits are decoded: -1 has every bit set, so -1 & 1 would read
// as the bottom edge.
constexpr int kManualLayout = -1;

// The orientation the interface is shown in: the main view's.
int StatusBarOrientation()
{
    const OrvaneAppController* controller = OrvaneAppController::ApplicationDelegate();
    const OrvaneView* view = controller != nullptr ? controller->GetOrvaneView() : nullptr;
    // Falls back to 1, which OrientBanner treats as portrait, while there is no controller or main
    // view.
    return view != nullptr ? view->ContentOrientation() : 1;
}

void PauseEngine(bool paused)
{
    if (OrvaneAppController* controller = OrvaneAppController::ApplicationDelegate())
        controller->SetPaused(paused);
}

} // namespace

// Raised when the banner's action has finished, not at the touch that began it.
void RaiseBannerClickedEvent() { RaisePendingAppEvent(PendingAppEvent::AdBannerActionFinished); }
void RaiseBannerLoadedEvent() { RaisePendingAppEvent(PendingAppEvent::AdBannerLoaded); }

std::unique_ptr<OrvaneADBanner> OrvaneADBanner::Create(ADBannerParentView& parent, int layout, int adType,
                                                       NotificationCenter& center)
{
    // Where the view class does not know ad types, adType is ignored and a plain banner is made.
    std::unique_ptr<ADBannerView> view = ADBannerView::AnswersAdType() ? ADBannerView::MakeWithAdType(adType)
                                                                       : ADBannerView::Make();
    if (view == nullptr)
        return nullptr;
    return std::unique_ptr<OrvaneADBanner>(new OrvaneADBanner(std::move(view), parent, layout, center));
}

OrvaneADBanner::OrvaneADBanner(std::unique_ptr<ADBannerView> view, ADBannerParentView& parent, int layout,
                               NotificationCenter& center)
    : m_View(std::move(view)), m_BannerLayout(layout)
{
    m_View->SetContentScale(GetDeviceProfile().scale);
    m_View->SetBounds({{0.0f, 0.0f}, parent.BoundsSize()});
    m_View->SetAutoresizingMask(kFlexibleWidthAndHeight);
    m_View->SetDelegate(this);

    // The sizes the banner may take: those of the orientations the screen may turn to.
    const int autorotation = ScreenManagerInstance().GetEnabledOrientations();
    // A set, so both portrait orientations add one identifier and both landscape ones another:
    // with only the landscape bits on, it holds just the landscape identifier.
    std::set<std::string> required;
    if ((autorotation & (ScreenManager::kPortraitMask | ScreenManager::kPortraitUpsideDownMask)) != 0)
        required.insert(ADBannerContentSizeIdentifierPortrait);
    if ((autorotation & (ScreenManager::kLandscapeLeftMask | ScreenManager::kLandscapeRightMask)) != 0)
        required.insert(ADBannerContentSizeIdentifierLandscape);
    m_View->SetRequiredContentSizeIdentifiers(std::move(required));

    // The order matters: LayoutBannerImpl does nothing without a superview, and its fallback size
    // comes from the identifier that OrientBanner sets.
    m_View->AddToSuperview(parent);
    OrientBanner(StatusBarOrientation());
    LayoutBannerImpl();

    m_Observing.Add(center, "kOrvaneViewWillRotate", nullptr,
                    [this](const NotificationCenter::Notification&) { m_View->SetHidden(true); });
    // Shows the view again only if the banner is meant to be showing, then picks the new
    // orientation's size before laying out.
    m_Observing.Add(center, "kOrvaneViewDidRotate", nullptr, [this](const NotificationCenter::Notification& rotated) {
        if (m_ShowingBanner)
            m_View->SetHidden(false);
        // The main view posts its rotations.
        if (rotated.object != nullptr)
            OrientBanner(static_cast<const OrvaneView*>(rotated.object)->ContentOrientation());
        LayoutBannerImpl();
    });
    // Touches on the banner are measured in its own coordinates.
    PlayerApi::SetViewTouchMode(m_View.get(), 1);
}

OrvaneADBanner::~OrvaneADBanner()
{
    // The handlers capture this and use m_View, so they go first. The delegate is cleared before
    // the view leaves its parent, so that no callback reaches an object being destroyed.
    m_Observing.RemoveAll();
    PlayerApi::ResetViewTouchMode(m_View.get());
    m_View->SetDelegate(nullptr);
    m_View->RemoveFromSuperview();
}

bool OrvaneADBanner::IsMediumRectangle() const
{
    return ADBannerView::AnswersAdType() && m_View->AdType() == ADAdTypeMediumRectangle;
}

void OrvaneADBanner::OrientBanner(int interfaceOrientation)
{
    // Values other than 1 and 2 count as landscape.
    const bool portrait = interfaceOrientation == 1 || interfaceOrientation == 2;
    m_View->SetCurrentContentSizeIdentifier(portrait ? ADBannerContentSizeIdentifierPortrait
                                                     : ADBannerContentSizeIdentifierLandscape);
}

float OrvaneADBanner::LayoutX(const ADBannerParentView& parent) const
{
    const float parentWidth = parent.BoundsSize().width;
    const float bannerWidth = m_View->Bounds().size.width;
    const bool medium = IsMediumRectangle();
    // Returns the banner's centre, not its left edge. In a manual layout only a medium rectangle
    // follows the user's x; other banners stay centred across the parent.
    if (m_BannerLayout == kManualLayout)
        return medium ? m_UserLayoutCenter.x : parentWidth / 2.0f;
    if (!medium)
        return parentWidth / 2.0f;
    // Bits 2 and 3 hold the horizontal place and the low bits the vertical one. Layout 9 (binary
    // 1001) gives 2 here, centred, and 1 in LayoutY, the bottom. Layout 5 gives 1: a 300 wide
    // banner in a 320 wide parent has its centre at 170.
    switch ((m_BannerLayout >> 2) & 3) {
    case 0: return bannerWidth / 2.0f;
    case 1: return parentWidth - bannerWidth / 2.0f;
    case 2: return parentWidth / 2.0f;
    default: return m_UserLayoutCenter.x;
    }
}

float OrvaneADBanner::LayoutY(const ADBannerParentView& parent) const
{
    // Not showing overrules every layout, manual included: with a parent 480 high and a banner 50
    // high the centre is 530, so the top edge lies at 505.
    const float parentHeight = parent.BoundsSize().height;
    const float bannerHeight = m_View->Bounds().size.height;
    // A hidden banner waits wholly below the bottom edge.
    if (!m_ShowingBanner)
        return parentHeight + bannerHeight;
    if (m_BannerLayout == kManualLayout)
        return m_UserLayoutCenter.y;
    // Only a medium rectangle has a vertical centre or user place. For other banners one bit
    // counts, so layout 2 means the top (2 & 1 is 0), where a medium rectangle would be centred.
    const int mask = IsMediumRectangle() ? 3 : 1;
    switch (m_BannerLayout & mask) {
    case 0: return bannerHeight / 2.0f;
    case 1: return parentHeight - bannerHeight / 2.0f;
    case 2: return parentHeight / 2.0f;
    default: return m_UserLayoutCenter.y;
    }
}

void OrvaneADBanner::LayoutBannerImpl()
{
    ADBannerParentView* parent = m_View->Superview();
    // The fields set by the caller are kept, so a later layout with a parent still applies them.
    if (parent == nullptr)
        return;
    // The size first: the centre is placed for the size the banner takes
    // now, so a banner whose height changed (a turn) still meets its edge.
    const ViewSize size = ADBannerView::AnswersSizeThatFits()
                              ? m_View->SizeThatFits(parent->BoundsSize())
                              : ADBannerView::SizeFromContentSizeIdentifier(m_View->CurrentContentSizeIdentifier());
    m_View->SetBounds({m_View->Bounds().origin, size});
    m_View->SetCenter({LayoutX(*parent), LayoutY(*parent)});
    parent->LayoutSubviews();
}

void OrvaneADBanner::LayoutBanner(int layout)
{
    m_BannerLayout = layout;
    LayoutBannerImpl();
}

void OrvaneADBanner::PositionForUserLayout(const ViewPoint& center)
{
    // Stored whatever the layout is, but it shows only in a manual layout or where a medium
    // rectangle's place bits are 3.
    m_UserLayoutCenter = center;
    LayoutBannerImpl();
}

void OrvaneADBanner::ShowBanner(bool show)
{
    // Cleared even when show is false, since the position alone takes the banner off the screen.
    m_View->SetHidden(false);
    m_ShowingBanner = show;
    LayoutBannerImpl();
}

bool OrvaneADBanner::BannerViewActionShouldBegin(ADBannerView&, bool willLeaveApplication)
{
    // Leaving the application pauses through its resigning.
    if (!willLeaveApplication)
        PauseEngine(true);
    // True lets the banner carry out its action.
    return true;
}

void OrvaneADBanner::BannerViewActionDidFinish(ADBannerView&)
{
    if (OrvaneAppController* controller = OrvaneAppController::ApplicationDelegate()) {
        // The orientation is brought up to date while the engine is still paused.
        if (const OrvaneViewControllerBase* root = controller->GetRootViewController())
            controller->UpdateOrientationFromController(*root);
    }
    // Also runs after an action that left the application, for which BannerViewActionShouldBegin
    // set no pause.
    PauseEngine(false);
    RaiseBannerClickedEvent();
}

void OrvaneADBanner::BannerViewDidLoadAd(ADBannerView&) { RaiseBannerLoadedEvent(); }

void OrvaneADBanner::BannerViewDidFailToReceiveAd(ADBannerView&, const ADError& error)
{
    ConsolePrint("ADBannerView error: %s\n", error.localizedDescription.c_str());
    // Moves the banner off the screen until ShowBanner(true) is called; a later successful load
    // only raises its event.
    m_ShowingBanner = false;
    LayoutBannerImpl();
}
