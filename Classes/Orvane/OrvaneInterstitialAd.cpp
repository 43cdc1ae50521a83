/*
 * Keeps one full-screen advertisement ready and turns its callbacks, together with the main view's
 * comings and goings, into engine pauses, script events and reloads. Show only records the request
 * and presents; the pause waits for the main view to disappear and ends when it next appears. That
 * progress lives in one variable for the process, whereas the advertisement belongs to the object
 * and is replaced or dropped when it finishes, unloads or fails.
 */
#include "Classes/Orvane/OrvaneInterstitialAd.h"

#include "Classes/OrvaneAppController.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/scripthost/PendingAppEvents.h"

namespace {

OrvaneInterstitialAd::PresentState g_PresentState = OrvaneInterstitialAd::kIdle;

} // namespace

void RaiseInterstitialLoadedEvent() { RaisePendingAppEvent(PendingAppEvent::InterstitialAdLoaded); }

std::unique_ptr<OrvaneInterstitialAd> OrvaneInterstitialAd::Create(ViewController* controller, bool autoReload,
                                                                   NotificationCenter& center)
{
    if (!IsAdFrameworkAvailable())
        return nullptr;
    return std::unique_ptr<OrvaneInterstitialAd>(new OrvaneInterstitialAd(controller, autoReload, center));
}

OrvaneInterstitialAd::OrvaneInterstitialAd(ViewController* controller, bool autoReload, NotificationCenter& center)
    : m_PresentController(controller), m_AutoReload(autoReload)
{
    SubscribeMainViewNotifications(*this, center);
    ReloadAD();
}

OrvaneInterstitialAd::~OrvaneInterstitialAd()
{
    // The observer leaves before the advertisement goes, so no main view event reaches an object
    // half torn down.
    UnsubscribeMainViewNotifications(*this);
    UnloadAD();
}

OrvaneInterstitialAd::PresentState OrvaneInterstitialAd::GetPresentState() { return g_PresentState; }

void OrvaneInterstitialAd::Show()
{
    ViewController* presenter = m_PresentController;
    if (presenter == nullptr) {
        OrvaneAppController* application = OrvaneAppController::ApplicationDelegate();
        presenter = application != nullptr ? application->GetRootViewController() : nullptr;
    }
    // Without an advertisement or a controller to present from nothing
    // covers the game, so nothing may pause it.
    if (m_View == nullptr || presenter == nullptr)
        return;
    // Recorded before presenting: a disappearance reported during the call below must already find
    // kShowRequested, or the engine would run on under the advertisement.
    g_PresentState = kShowRequested;
    m_View->PresentFromViewController(*presenter);
}

void OrvaneInterstitialAd::UnloadAD()
{
    // The delegate is cleared first, so an advertisement on its way out cannot call back into this
    // object.
    if (m_View != nullptr)
        m_View->SetDelegate(nullptr);
    m_View.reset();
}

void OrvaneInterstitialAd::ReloadAD()
{
    UnloadAD();
    m_View = ADInterstitialAd::Make();
    if (m_View != nullptr)
        m_View->SetDelegate(this);
}

void OrvaneInterstitialAd::InterstitialAdDidLoad(ADInterstitialAd&) { RaiseInterstitialLoadedEvent(); }

void OrvaneInterstitialAd::InterstitialAdDidFail(ADInterstitialAd&, const ADError& error)
{
    ConsolePrint("ADInterstitialAd error: %s\n", error.localizedDescription.c_str());
    ReloadAD();
}

void OrvaneInterstitialAd::Finished()
{
    if (OrvaneAppController* application = OrvaneAppController::ApplicationDelegate()) {
        if (const OrvaneViewControllerBase* root = application->GetRootViewController())
            application->UpdateOrientationFromController(*root);
    }
    if (m_AutoReload)
        ReloadAD();
    else
        UnloadAD();
}

void OrvaneInterstitialAd::InterstitialAdDidUnload(ADInterstitialAd&) { Finished(); }

void OrvaneInterstitialAd::InterstitialAdActionDidFinish(ADInterstitialAd&) { Finished(); }

bool OrvaneInterstitialAd::InterstitialAdActionShouldBegin(ADInterstitialAd&, bool) { return true; }

bool OrvaneInterstitialAd::HandlesMainViewEvent(Event event) const
{
    return event == kDidDisappear || event == kWillAppear;
}

void OrvaneInterstitialAd::MainViewDidDisappear() { ChangePresentState(kShowRequested, kCovering, true); }

void OrvaneInterstitialAd::MainViewWillAppear() { ChangePresentState(kCovering, kIdle, false); }

// The `from` state filters out disappearances that no Show caused: in kIdle, a main view that
// vanishes and returns changes nothing. After Show the state goes from 1 to 2 with the pause set,
// then from 2 to 0 with it lifted. It moves on even when there is no application to pause.
void OrvaneInterstitialAd::ChangePresentState(PresentState from, PresentState to, bool paused)
{
    if (g_PresentState != from)
        return;
    if (OrvaneAppController* application = OrvaneAppController::ApplicationDelegate())
        application->SetPaused(paused);
    g_PresentState = to;
}
