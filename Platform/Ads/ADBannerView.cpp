/*
 * Models a banner advertisement's view: the factories return null when the framework lacks what
 * they need, sizes follow from the ad type and content size identifier, and the Deliver methods
 * pass scripted events to the delegate.
 */
#include "Platform/Ads/ADBannerView.h"

namespace {
constexpr ViewSize kPortraitBanner{320.0f, 50.0f};
constexpr ViewSize kLandscapeBanner{480.0f, 32.0f};
constexpr ViewSize kMediumRectangle{300.0f, 250.0f};
} // namespace

std::unique_ptr<ADBannerView> ADBannerView::Make()
{
    if (!IsAdFrameworkAvailable())
        return nullptr;
    // The constructor is private, so std::make_unique cannot be used here.
    return std::unique_ptr<ADBannerView>(new ADBannerView(ADAdTypeBanner));
}

std::unique_ptr<ADBannerView> ADBannerView::MakeWithAdType(int adType)
{
    // The type is stored unchecked; SizeThatFits treats any value but the medium rectangle as a
    // normal banner.
    if (!IsAdFrameworkAvailable() || !AnswersAdType())
        return nullptr;
    return std::unique_ptr<ADBannerView>(new ADBannerView(adType));
}

ViewSize ADBannerView::SizeFromContentSizeIdentifier(const std::string& identifier)
{
    if (identifier == ADBannerContentSizeIdentifierPortrait)
        return kPortraitBanner;
    if (identifier == ADBannerContentSizeIdentifierLandscape)
        return kLandscapeBanner;
    return {};
}

ViewSize ADBannerView::SizeThatFits(const ViewSize& size) const
{
    if (m_AdType == ADAdTypeMediumRectangle)
        return kMediumRectangle;
    // A width of 768 with the portrait identifier gives 768 x 50. An unknown identifier gives
    // height 0.
    return {size.width, SizeFromContentSizeIdentifier(m_Current).height};
}

void ADBannerView::DeliverAdLoaded()
{
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidLoadAd(*this);
}

void ADBannerView::DeliverFailure(const std::string& localizedDescription)
{
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidFailToReceiveAd(*this, ADError{localizedDescription});
}

bool ADBannerView::DeliverActionBegin(bool willLeaveApplication)
{
    // Without a delegate the answer is false, so the action does not begin.
    return m_Delegate != nullptr && m_Delegate->BannerViewActionShouldBegin(*this, willLeaveApplication);
}

void ADBannerView::DeliverActionFinished()
{
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewActionDidFinish(*this);
}
