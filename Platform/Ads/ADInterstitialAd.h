#pragma once

#include <memory>
#include <string>

#include "Platform/Ads/AdFramework.h"

class ADInterstitialAd;
class ViewController;

// What an interstitial advertisement tells its delegate.
class ADInterstitialAdDelegate {
public:
    virtual ~ADInterstitialAdDelegate() = default;
    virtual void InterstitialAdDidLoad(ADInterstitialAd& ad) = 0;
    virtual void InterstitialAdDidFail(ADInterstitialAd& ad, const ADError& error) = 0;
    // The framework let go of the advertisement's content.
    virtual void InterstitialAdDidUnload(ADInterstitialAd& ad) = 0;
    // The user touched the advertisement; false cancels its action.
    virtual bool InterstitialAdActionShouldBegin(ADInterstitialAd& ad, bool willLeaveApplication) = 0;
    virtual void InterstitialAdActionDidFinish(ADInterstitialAd& ad) = 0;
};

// A full-screen advertisement (the stand-in's, see AdFramework.h). Presented
// from a controller, it covers the controller's view (which is told it
// disappears) until it closes (the view is told it appears again).
class ADInterstitialAd {
public:
    // Null when there is no framework.
    static std::unique_ptr<ADInterstitialAd> Make();

    ADInterstitialAdDelegate* Delegate() const { return m_Delegate; }
    void SetDelegate(ADInterstitialAdDelegate* delegate) { m_Delegate = delegate; }

    // The controller's view will disappear and did; nothing while it is presented.
    void PresentFromViewController(ViewController& controller);
    bool IsPresented() const { return m_Presenter != nullptr; }

    // ---- The stand-in's advertisement, as the test scripts it ----
    // Each tells the delegate, when there is one.
    void DeliverLoaded();
    void DeliverFailure(const std::string& localizedDescription);
    void DeliverUnload();
    // The user touched it: whether the action begins (false without a delegate).
    bool DeliverActionBegin(bool willLeaveApplication);
    // The user closed it: the presenting view will appear and did, then the
    // delegate hears the action finished. Nothing when it is not presented.
    void DeliverClose();

private:
    ADInterstitialAd() = default;

    ADInterstitialAdDelegate* m_Delegate = nullptr;
    ViewController* m_Presenter = nullptr;
};
