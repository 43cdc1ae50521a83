#pragma once

#include <memory>

#include "Platform/Ads/ADBannerView.h"
#include "Platform/UIKit/NotificationCenter.h"

// A banner advertisement over the game's view, placed by a layout the
// scripts choose. Layout -1 is the manual one (centre at the position the
// scripts give); otherwise bits 0-1 choose the vertical place and bits 2-3
// the horizontal one. A normal banner is centred horizontally and only bit 0
// counts (0 top, 1 bottom); a medium rectangle (ad type 1) takes vertical 0
// top, 1 bottom, 2 centre, 3 the manual y, and horizontal 0 left, 1 right,
// 2 centre, 3 the manual x. A banner starts hidden (below the parent's
// bottom edge) until ShowBanner(true), hides again when its advertisement
// fails to load, and hides while the main view rotates. An action that stays
// in the application pauses the engine until it finishes. Main thread only.
class OrvaneADBanner : public ADBannerViewDelegate {
public:
    // A banner of the ad type in the parent, observing the main view's
    // rotations on the centre; null when there is no advertising framework.
    static std::unique_ptr<OrvaneADBanner> Create(ADBannerParentView& parent, int layout, int adType = ADAdTypeBanner,
                                                  NotificationCenter& center = DefaultNotificationCenter());
    // The banner view leaves the parent and the touch handling.
    ~OrvaneADBanner() override;
    OrvaneADBanner(const OrvaneADBanner&) = delete;
    OrvaneADBanner& operator=(const OrvaneADBanner&) = delete;

    ADBannerView& View() const { return *m_View; }
    bool AdVisible() const { return m_ShowingBanner; }

    // Each lays the banner out again.
    void LayoutBanner(int layout);
    void PositionForUserLayout(const ViewPoint& center);
    void ShowBanner(bool show);

    // The current content size identifier: portrait for interface
    // orientations 1 and 2, else landscape.
    void OrientBanner(int interfaceOrientation);
    // The banner's centre in the parent for the current layout.
    float LayoutX(const ADBannerParentView& parent) const;
    float LayoutY(const ADBannerParentView& parent) const;
    // Sets the size (what the banner fits into the parent, else its
    // identifier's size), then the centre for that size, then has the
    // parent lay out.
    void LayoutBannerImpl();

    // ---- The banner view's delegate ----
    // An action that stays in the application pauses the engine. True.
    bool BannerViewActionShouldBegin(ADBannerView& banner, bool willLeaveApplication) override;
    // The view takes the root controller's orientation, the engine
    // resumes, and scripts hear of the click.
    void BannerViewActionDidFinish(ADBannerView& banner) override;
    void BannerViewDidLoadAd(ADBannerView& banner) override;
    // Prints "ADBannerView error: <description>" and hides the banner.
    void BannerViewDidFailToReceiveAd(ADBannerView& banner, const ADError& error) override;

private:
    OrvaneADBanner(std::unique_ptr<ADBannerView> view, ADBannerParentView& parent, int layout,
                   NotificationCenter& center);
    bool IsMediumRectangle() const;

    std::unique_ptr<ADBannerView> m_View;
    ViewPoint m_UserLayoutCenter;
    int m_BannerLayout;
    bool m_ShowingBanner = false;
    NotificationSubscriptions m_Observing;
};

// Scripts hear of a banner's click and of a loaded banner on the next frame.
void RaiseBannerClickedEvent();
void RaiseBannerLoadedEvent();
