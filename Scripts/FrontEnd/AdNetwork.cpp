/*
 * Connects the game to the ad service in two ways. Standing handlers, one for a notification,
 * write a log line and stay until Unsubscribe; their ids sit in standingHandlers, where 0 means
 * none. A show call adds one-shot handlers that hold the script callbacks through strong handles
 * and remove themselves when they run. Separately, Update polls whether an ad is on screen and,
 * through adShowing, turns that into one mute and one restore for each appearance, with menu input
 * held off in between.
 */
#include "Scripts/FrontEnd/AdNetwork.h"

#include <string>
#include <utility>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/SoundManager.h"

namespace FrontEnd {

namespace {

using N = AdNotification;

// The text goes over as a C string, so it ends at the first zero byte.
void AdLog(const std::string& line) { OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(line.c_str())); }

// What a standing handler's line is made of.
enum class AdLine { Location, ShouldDisplay, Failure, Reward, Plain };

struct AdStandingHandler {
    AdNotification notification;
    AdLine line;
    // Location lines: the text, then the location. Failure and reward lines:
    // "{0}" the error or reward amount, "{1}" the location.
    const char* text;
};

// Needs one row for each notification, in whatever order, as Subscribe files ids by the
// notification and not by the row. A surplus row fails to compile, but a lacking one leaves a
// zeroed row whose text is null.
constexpr AdStandingHandler kStandingHandlers[kAdNotificationCount] = {
    {N::InterstitialShouldDisplay, AdLine::ShouldDisplay, "AdNetwork: should display interstitial at "},
    {N::InterstitialDisplayed, AdLine::Location, "AdNetwork: interstitial displayed at "},
    {N::InterstitialCached, AdLine::Location, "AdNetwork: interstitial cached at "},
    {N::InterstitialClicked, AdLine::Location, "AdNetwork: interstitial clicked at "},
    {N::InterstitialClosed, AdLine::Location, "AdNetwork: interstitial closed at "},
    {N::InterstitialDismissed, AdLine::Location, "AdNetwork: interstitial dismissed at "},
    {N::InterstitialFailedToLoad, AdLine::Failure, "AdNetwork: interstitial failed to load ({0}) at {1}"},
    {N::InterstitialFailedToRecordClick, AdLine::Failure, "AdNetwork: interstitial click not recorded ({0}) at {1}"},
    {N::MoreAppsShouldDisplay, AdLine::ShouldDisplay, "AdNetwork: should display more-apps page at "},
    {N::MoreAppsDisplayed, AdLine::Location, "AdNetwork: more-apps page displayed at "},
    {N::MoreAppsCached, AdLine::Location, "AdNetwork: more-apps page cached at "},
    {N::MoreAppsClicked, AdLine::Location, "AdNetwork: more-apps page clicked at "},
    {N::MoreAppsClosed, AdLine::Location, "AdNetwork: more-apps page closed at "},
    {N::MoreAppsDismissed, AdLine::Location, "AdNetwork: more-apps page dismissed at "},
    {N::MoreAppsFailedToLoad, AdLine::Failure, "AdNetwork: more-apps page failed to load ({0}) at {1}"},
    {N::RewardedVideoShouldDisplay, AdLine::ShouldDisplay, "AdNetwork: should display rewarded video at "},
    {N::RewardedVideoDisplayed, AdLine::Location, "AdNetwork: rewarded video displayed at "},
    {N::RewardedVideoCached, AdLine::Location, "AdNetwork: rewarded video cached at "},
    {N::RewardedVideoClicked, AdLine::Location, "AdNetwork: rewarded video clicked at "},
    {N::RewardedVideoClosed, AdLine::Location, "AdNetwork: rewarded video closed at "},
    {N::RewardedVideoDismissed, AdLine::Location, "AdNetwork: rewarded video dismissed at "},
    {N::RewardedVideoCompleted, AdLine::Reward, "AdNetwork: rewarded video completed, reward {0} at {1}"},
    {N::RewardedVideoFailedToLoad, AdLine::Failure, "AdNetwork: rewarded video failed to load ({0}) at {1}"},
    {N::InPlayCached, AdLine::Location, "AdNetwork: in-play ad cached at "},
    {N::InPlayFailedToLoad, AdLine::Failure, "AdNetwork: in-play ad failed to load ({0}) at {1}"},
    {N::VideoWillDisplay, AdLine::Location, "AdNetwork: video will display at "},
    {N::StoreSheetCompleted, AdLine::Plain, "AdNetwork: app-store sheet flow completed"},
    {N::ClickPausedForConfirmation, AdLine::Plain, "AdNetwork: click paused for confirmation"},
};

// The text with "{0}" and "{1}" replaced by first and second.
std::string AdLineFilled(std::string text, const std::string& first, const std::string& second)
{
    // Replaces the first occurrence only; the 3 below is the length of a mark such as "{0}". With
    // error "timeout" and location "Default", the in-play failure text becomes "AdNetwork: in-play
    // ad failed to load (timeout) at Default".
    const auto replace = [&text](const char* mark, const std::string& value) {
        const size_t at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, 3, value);
    };
    replace("{0}", first);
    replace("{1}", second);
    return text;
}

// ShouldDisplay is worded just like Location, and Plain falls out of the switch to return its text
// without any event data.
std::string AdLineOf(const AdStandingHandler& handler, const AdEvent& event)
{
    switch (handler.line)
    {
        case AdLine::Location:
        case AdLine::ShouldDisplay: return handler.text + event.location;
        case AdLine::Failure: return AdLineFilled(handler.text, event.error, event.location);
        case AdLine::Reward: return AdLineFilled(handler.text, std::to_string(event.reward), event.location);
        case AdLine::Plain: break;
    }
    return handler.text;
}

}  // namespace

// Up to three callbacks of one show call, kept from the collector while
// their handlers wait, and the handlers' ids.
class AdNetwork::ShowCallback {
public:
    // Takes at most three callbacks, the size of m_Handles, and the loop doesn't check this. A
    // callback's position in the list is the slot to give Subscribe; a null one is kept as handle
    // 0.
    explicit ShowCallback(std::initializer_list<AdNetwork::Callback*> callbacks)
    {
        size_t i = 0;
        for (Callback* callback : callbacks)
            m_Handles[i++] = callback == nullptr ? 0 : ScriptApi::NewStrongHandle(callback);
    }
    ~ShowCallback()
    {
        // Slots that were unused, null or already run hold 0, so a handle released by its handler
        // is not freed a second time here.
        for (uint32_t handle : m_Handles)
            ScriptApi::FreeHandle(handle);
    }
    // The handles are owned, and a copy would free them twice; handlers share one object through
    // shared_ptr instead.
    ShowCallback(const ShowCallback&) = delete;
    ShowCallback& operator=(const ShowCallback&) = delete;

    // Adds the handler of callback `slot` to the notification: when it
    // arrives the handler writes `line` and the location (when set), removes
    // itself and runs the callback (when set). It runs at most once.
    static void Subscribe(const std::shared_ptr<ShowCallback>& held, size_t slot, AdNotification notification,
                          const char* line)
    {
        // The service owns the handler, so it outlives every run of it.
        AdService* owner = &AdServiceInUse();
        // The closure's copy of held keeps the object, and so the callbacks, alive after the show
        // method returns. It is still used after RemoveHandler below, so this relies on the
        // service keeping a closure alive until its run ends.
        held->m_Ids[slot] = owner->AddHandler(notification, [owner, held, slot, notification, line](const AdEvent& event) {
            // An id of 0 means this slot has already run, so a repeated notification does nothing.
            if (held->m_Ids[slot] == 0)
                return true;
            if (line != nullptr)
                AdLog(line + event.location);
            // The id is zeroed before RemoveHandler is entered, and the callback runs last, when
            // the slot is already cleared. That way a callback that starts another show or brings
            // the same notification back cannot run this slot twice.
            owner->RemoveHandler(notification, std::exchange(held->m_Ids[slot], 0u));
            // Must be read before the next line, which frees the handle and zeroes the slot.
            Callback* callback = static_cast<Callback*>(ScriptApi::HandleTarget(held->m_Handles[slot]));
            ScriptApi::FreeHandle(std::exchange(held->m_Handles[slot], 0u));
            RunWhenSet(callback);
            return true;
        });
    }

private:
    uint32_t m_Handles[3] = {};
    AdService::HandlerId m_Ids[3] = {};
};

void AdNetwork::Initialize() { Subscribe(); }

void AdNetwork::OnDestroy()
{
    // Goes before the base class's teardown, so the standing handlers are gone by then.
    Unsubscribe();
    PersistentSingleton<AdNetwork>::OnDestroy();
}

void AdNetwork::Subscribe()
{
    AdService& service = AdServiceInUse();
    for (const AdStandingHandler& handler : kStandingHandlers)
    {
        AdService::HandlerId& id = standingHandlers[static_cast<size_t>(handler.notification)];
        // Makes a repeated Subscribe harmless to the log: a notification that already has a
        // handler gets no second one. The two settings and the caching below are still done every
        // time.
        if (id != 0)
            continue;
        // Capturing the row by reference is valid after the loop because the table has static
        // storage.
        id = service.AddHandler(handler.notification, [&handler](const AdEvent& event) {
            AdLog(AdLineOf(handler, event));
            return true;
        });
    }
    service.SetRequestInterstitialsInFirstSession(true);
    service.SetShowLoadingViewForMoreApps(true);
    CacheAll();
}

void AdNetwork::Unsubscribe()
{
    AdService& service = AdServiceInUse();
    // Casting the index back requires the notifications to be numbered from 0 without gaps.
    // Zeroing the ids lets a later Subscribe add the handlers again.
    for (size_t i = 0; i < kAdNotificationCount; ++i)
        service.RemoveHandler(static_cast<AdNotification>(i), std::exchange(standingHandlers[i], 0u));
}

void AdNetwork::CacheAll()
{
    AdService& service = AdServiceInUse();
    service.CacheRewardedVideo(kDefaultLocation);
    service.CacheInterstitial(kDefaultLocation);
    service.CacheMoreApps(kDefaultLocation);
}

void AdNetwork::ShowInterstitial(Callback* callback)
{
    auto held = std::make_shared<ShowCallback>(std::initializer_list<AdNetwork::Callback*>{callback});
    // Subscribed before the show is requested, so a notification raised during that request is not
    // missed. With a null callback the handler is still added and writes its line.
    ShowCallback::Subscribe(held, 0, N::InterstitialClosed, kInterstitialShowClosed);
    AdServiceInUse().ShowInterstitial(kDefaultLocation);
}

void AdNetwork::ShowMoreApps(Callback* callback)
{
    auto held = std::make_shared<ShowCallback>(std::initializer_list<AdNetwork::Callback*>{callback});
    ShowCallback::Subscribe(held, 0, N::MoreAppsClosed, kMoreAppsShowClosed);
    AdServiceInUse().ShowMoreApps(kDefaultLocation);
}

void AdNetwork::ShowRewardedVideo(Callback* onCompleted, Callback* onClosed, Callback* onFailed)
{
    auto held = std::make_shared<ShowCallback>(std::initializer_list<AdNetwork::Callback*>{onCompleted, onClosed, onFailed});
    // Slots 0, 1 and 2 follow the order of the list above. The last two pass no line, as the
    // standing handlers have lines for those notifications.
    ShowCallback::Subscribe(held, 0, N::RewardedVideoCompleted, kRewardedShowCompleted);
    ShowCallback::Subscribe(held, 1, N::RewardedVideoClosed, nullptr);
    ShowCallback::Subscribe(held, 2, N::RewardedVideoFailedToLoad, nullptr);
    AdServiceInUse().ShowRewardedVideo(kDefaultLocation);
}

bool AdNetwork::HasRewardedVideo() { return AdServiceInUse().HasRewardedVideo(kDefaultLocation); }

bool AdNetwork::HasMoreApps() { return AdServiceInUse().HasMoreApps(kDefaultLocation); }

void AdNetwork::Update()
{
    const bool onScreen = AdServiceInUse().IsAdOnScreen();
    // Repeated on every update while the ad is up, so input that something else turned back on, or
    // a menu manager that appeared late, is switched off again.
    if (onScreen)
        SetMenuInput(false);
    // Only the change of state gets in here: for on-screen readings no, yes, yes, no, sound is
    // muted at the second and restored at the fourth.
    if (onScreen && !adShowing)
    {
        AdLog(kAdAppeared);
        adShowing = true;
        SetMenuInput(false);
        SoundManager::get_Instance()->Mute();
    }
    if (!onScreen && adShowing)
    {
        AdLog(kAdLeft);
        adShowing = false;
        SetMenuInput(true);
        SoundManager::get_Instance()->RestoreVolumes();
        // Cleared after the last SetMenuInput, so one appearance of an ad gives at most one
        // warning about the manager.
        warnedNoUiManager = false;
    }
}

void AdNetwork::SetMenuInput(bool enabled)
{
    if (GameUIManager* manager = GameUIManager::get_Instance(); OrvaneEngine::Object::op_Implicit(manager))
    {
        manager->SetInputEnabled(enabled);
        return;
    }
    // exchange returns the old flag: the first call without a manager sees false and warns, and
    // later ones see true until Update clears it.
    if (!std::exchange(warnedNoUiManager, true))
        OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(kNoUiManager));
}

}  // namespace FrontEnd

// Names ScriptBehaviour as the base, although OnDestroy forwards to PersistentSingleton. Of the
// state used above, only adShowing is listed as a field.
ORVANE_SCRIPT_CLASS(FrontEnd::AdNetwork, OrvaneEngine::ScriptBehaviour, FIELD(adShowing), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(Update), METHOD(get_Instance), METHOD(Subscribe),
                    METHOD(Unsubscribe), METHOD(CacheAll), METHOD(ShowInterstitial), METHOD(ShowMoreApps),
                    METHOD(HasRewardedVideo), METHOD(IsRewardedVideoAvailable), METHOD(HasMoreApps),
                    METHOD(ShowRewardedVideo));
