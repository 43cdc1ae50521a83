#pragma once

#include <memory>
#include <set>
#include <string>

#include "Platform/Ads/AdFramework.h"
#include "Platform/UIKit/ViewGeometry.h"

class ADBannerView;

enum ADAdType : int { ADAdTypeBanner = 0, ADAdTypeMediumRectangle = 1 };

// The content size identifiers of normal banners: portrait banners are 320
// x 50 points, landscape ones 480 x 32.
inline constexpr const char* ADBannerContentSizeIdentifierPortrait = "ADBannerContentSizeIdentifierPortrait";
inline constexpr const char* ADBannerContentSizeIdentifierLandscape = "ADBannerContentSizeIdentifierLandscape";

// What a banner view tells its delegate.
class ADBannerViewDelegate {
public:
    virtual ~ADBannerViewDelegate() = default;
    // The user touched the advertisement; false cancels its action.
    virtual bool BannerViewActionShouldBegin(ADBannerView& banner, bool willLeaveApplication) = 0;
    virtual void BannerViewActionDidFinish(ADBannerView& banner) = 0;
    virtual void BannerViewDidLoadAd(ADBannerView& banner) = 0;
    virtual void BannerViewDidFailToReceiveAd(ADBannerView& banner, const ADError& error) = 0;
};

// The view a banner is added to.
class ADBannerParentView {
public:
    virtual ~ADBannerParentView() = default;
    virtual ViewSize BoundsSize() const = 0;
    // Lays out its subviews again (the banner moved).
    virtual void LayoutSubviews() = 0;
};

// A banner advertisement's view (the stand-in's, see AdFramework.h).
class ADBannerView {
public:
    // A banner of the normal type; null when there is no framework.
    static std::unique_ptr<ADBannerView> Make();
    // Null when there is no framework or its banners take no ad type.
    static std::unique_ptr<ADBannerView> MakeWithAdType(int adType);
    // The banner size of a content size identifier ((0, 0) for an unknown one).
    static ViewSize SizeFromContentSizeIdentifier(const std::string& identifier);

    // Whether banners answer AdType and SizeThatFits.
    static bool AnswersAdType() { return GetAdFrameworkFeatures().bannerAdTypes; }
    static bool AnswersSizeThatFits() { return GetAdFrameworkFeatures().bannerSizeThatFits; }

    int AdType() const { return m_AdType; }
    // A medium rectangle is 300 x 250 points; a normal banner is as wide as
    // the size and as high as its current identifier's banner.
    ViewSize SizeThatFits(const ViewSize& size) const;

    const std::set<std::string>& RequiredContentSizeIdentifiers() const { return m_Required; }
    void SetRequiredContentSizeIdentifiers(std::set<std::string> identifiers) { m_Required = std::move(identifiers); }
    const std::string& CurrentContentSizeIdentifier() const { return m_Current; }
    void SetCurrentContentSizeIdentifier(const std::string& identifier) { m_Current = identifier; }

    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    ViewPoint Center() const { return m_Center; }
    void SetCenter(const ViewPoint& center) { m_Center = center; }
    const ViewRect& Bounds() const { return m_Bounds; }
    void SetBounds(const ViewRect& bounds) { m_Bounds = bounds; }
    float ContentScale() const { return m_ContentScale; }
    void SetContentScale(float scale) { m_ContentScale = scale; }
    int AutoresizingMask() const { return m_AutoresizingMask; }
    void SetAutoresizingMask(int mask) { m_AutoresizingMask = mask; }
    ADBannerViewDelegate* Delegate() const { return m_Delegate; }
    void SetDelegate(ADBannerViewDelegate* delegate) { m_Delegate = delegate; }
    ADBannerParentView* Superview() const { return m_Superview; }
    void AddToSuperview(ADBannerParentView& parent) { m_Superview = &parent; }
    void RemoveFromSuperview() { m_Superview = nullptr; }

    // ---- The stand-in's advertisement, as the test scripts it ----
    // Each tells the delegate, when there is one.
    void DeliverAdLoaded();
    void DeliverFailure(const std::string& localizedDescription);
    // The user touched the banner: whether the action begins (false without a delegate).
    bool DeliverActionBegin(bool willLeaveApplication);
    void DeliverActionFinished();

private:
    explicit ADBannerView(int adType) : m_AdType(adType) {}

    int m_AdType;
    std::set<std::string> m_Required;
    std::string m_Current = ADBannerContentSizeIdentifierPortrait;
    bool m_Hidden = false;
    ViewPoint m_Center;
    ViewRect m_Bounds;
    float m_ContentScale = 1.0f;
    int m_AutoresizingMask = 0;
    ADBannerViewDelegate* m_Delegate = nullptr;
    ADBannerParentView* m_Superview = nullptr;
};
