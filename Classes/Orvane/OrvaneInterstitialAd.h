#pragma once

#include <memory>

#include "Classes/UI/MainViewObserver.h"
#include "Platform/Ads/ADInterstitialAd.h"

class ViewController;

// A full-screen advertisement presented from a view controller. While it
// covers the main view the engine is paused: from the main view's
// disappearance after Show to its next appearance, once each. After the
// advertisement finishes or unloads, a new one is made when auto-reload is
// on (else there is none until ReloadAD); after a failure always. Main
// thread only.
class OrvaneInterstitialAd : public ADInterstitialAdDelegate, public MainViewObserver {
public:
    // What Show has done: nothing, a show was asked for, the advertisement
    // covers the game (the engine paused).
    enum PresentState { kIdle = 0, kShowRequested = 1, kCovering = 2 };

    // An advertisement presented from the controller (null: the root view
    // controller of the moment, which changes as the view turns; a given
    // one must outlive the advertisement), observing the main view's
    // appearance on the centre; null when there is no advertising framework.
    static std::unique_ptr<OrvaneInterstitialAd> Create(ViewController* controller, bool autoReload,
                                                        NotificationCenter& center = DefaultNotificationCenter());
    ~OrvaneInterstitialAd() override;

    // The advertisement; null after UnloadAD.
    ADInterstitialAd* View() const { return m_View.get(); }
    // Presents the advertisement (nothing without one).
    void Show();
    void UnloadAD();
    void ReloadAD();

    // The process's present state (one interstitial covers the game at a time).
    static PresentState GetPresentState();

    // ---- The advertisement's delegate ----
    // Scripts hear of it on the next frame.
    void InterstitialAdDidLoad(ADInterstitialAd& ad) override;
    // Prints "ADInterstitialAd error: <description>", then a new advertisement.
    void InterstitialAdDidFail(ADInterstitialAd& ad, const ADError& error) override;
    // Each: the view takes the root controller's orientation, then a new
    // advertisement with auto-reload, else none.
    void InterstitialAdDidUnload(ADInterstitialAd& ad) override;
    void InterstitialAdActionDidFinish(ADInterstitialAd& ad) override;
    bool InterstitialAdActionShouldBegin(ADInterstitialAd& ad, bool willLeaveApplication) override;

    // ---- The main view's appearance ----
    bool HandlesMainViewEvent(Event event) const override;
    void MainViewDidDisappear() override;
    void MainViewWillAppear() override;

private:
    OrvaneInterstitialAd(ViewController* controller, bool autoReload, NotificationCenter& center);
    void Finished();
    // From the state `from` only: the engine's pause set, the state `to`.
    static void ChangePresentState(PresentState from, PresentState to, bool paused);

    std::unique_ptr<ADInterstitialAd> m_View;
    ViewController* m_PresentController;
    bool m_AutoReload;
};

// Scripts hear of a loaded interstitial on the next frame.
void RaiseInterstitialLoadedEvent();
