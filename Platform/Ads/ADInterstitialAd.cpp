/*
 * Passes scripted events of one full-screen advertisement to its delegate and to the controller it
 * covers. m_Presenter alone records whether the advertisement is up: presenting sets it, closing
 * clears it. Both pointers are borrowed, so the controller must outlive the presentation.
 */
#include "Platform/Ads/ADInterstitialAd.h"

#include "Platform/UIKit/ViewController.h"

std::unique_ptr<ADInterstitialAd> ADInterstitialAd::Make()
{
    // The constructor is private, so std::make_unique could not reach it; hence the plain new.
    if (!IsAdFrameworkAvailable())
        return nullptr;
    return std::unique_ptr<ADInterstitialAd>(new ADInterstitialAd());
}

void ADInterstitialAd::PresentFromViewController(ViewController& controller)
{
    if (m_Presenter != nullptr)
        return;
    m_Presenter = &controller;
    controller.ViewWillDisappear();
    controller.ViewDidDisappear();
}

void ADInterstitialAd::DeliverLoaded()
{
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidLoad(*this);
}

void ADInterstitialAd::DeliverFailure(const std::string& localizedDescription)
{
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidFail(*this, ADError{localizedDescription});
}

void ADInterstitialAd::DeliverUnload()
{
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidUnload(*this);
}

bool ADInterstitialAd::DeliverActionBegin(bool willLeaveApplication)
{
    return m_Delegate != nullptr && m_Delegate->InterstitialAdActionShouldBegin(*this, willLeaveApplication);
}

void ADInterstitialAd::DeliverClose()
{
    ViewController* presenter = m_Presenter;
    if (presenter == nullptr)
        return;
    // Cleared before the callbacks, so that they see the advertisement as closed and may present
    // it again.
    m_Presenter = nullptr;
    presenter->ViewWillAppear();
    presenter->ViewDidAppear();
    // The delegate may let this advertisement go.
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdActionDidFinish(*this);
}
