#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "Platform/UIKit/NotificationCenter.h"

struct OrvaneDisplaySurfaceBase;
struct RenderingSurfaceParams;

// The calls the application layer makes on a render plug-in's delegate, and
// the ones an array delegate forwards. A delegate implements any of them.
enum class RenderDelegateSelector : uint8_t {
    mainDisplayInited,                  // the main display's surface record, once after the device is made
    onBeforeMainDisplaySurfaceRecreate, // the parameters about to be applied to the main surface
    onAfterMainDisplaySurfaceRecreate,  // none
    onOrientationChange,                // the engine orientation (1 to 4)
    onFrameResolved,                    // none: every presented frame of every display
    onDidBecomeActive,                  // none (forwarded by array delegates; the layer sends none)
    onWillResignActive,
    onDidReceiveMemoryWarning,
    onWillTerminate,
};
inline constexpr int kRenderDelegateSelectorCount = 9;

// The one argument of a call: none, the surface record, the surface
// parameters or an orientation, as the selector takes it.
using RenderDelegateArg = std::variant<std::monostate, OrvaneDisplaySurfaceBase*, RenderingSurfaceParams*, int>;

// The application life-cycle notifications a listener may take, each through
// its own method.
enum class LifeCycleEvent : uint8_t {
    didFinishLaunching,  // "UIApplicationDidFinishLaunchingNotification"
    didBecomeActive,     // "UIApplicationDidBecomeActiveNotification"
    willResignActive,    // "UIApplicationWillResignActiveNotification"
    didEnterBackground,  // "UIApplicationDidEnterBackgroundNotification"
    willEnterForeground, // "UIApplicationWillEnterForegroundNotification"
    willTerminate,       // "UIApplicationWillTerminateNotification"
};
inline constexpr int kLifeCycleEventCount = 6;

// The notification name of a life-cycle event.
const char* LifeCycleNotificationName(LifeCycleEvent event);

// An object that takes application life-cycle notifications. Every method is
// optional: RespondsTo says which ones a listener implements, and only those
// are observed.
class LifeCycleListener {
public:
    LifeCycleListener() = default;
    LifeCycleListener(const LifeCycleListener&) = delete;
    LifeCycleListener& operator=(const LifeCycleListener&) = delete;
    // Removes the listener's registrations.
    virtual ~LifeCycleListener();

    virtual bool RespondsTo(LifeCycleEvent event) const;
    virtual void DidFinishLaunching(const NotificationCenter::Notification& notification);
    virtual void DidBecomeActive(const NotificationCenter::Notification& notification);
    virtual void WillResignActive(const NotificationCenter::Notification& notification);
    virtual void DidEnterBackground(const NotificationCenter::Notification& notification);
    virtual void WillEnterForeground(const NotificationCenter::Notification& notification);
    virtual void WillTerminate(const NotificationCenter::Notification& notification);

    // Calls the method of the event.
    void Deliver(LifeCycleEvent event, const NotificationCenter::Notification& notification);

private:
    friend void RegisterLifeCycleListener(LifeCycleListener&, NotificationCenter&);
    friend void UnregisterLifeCycleListener(LifeCycleListener&, NotificationCenter&);
    struct Registration {
        NotificationCenter* center;
        NotificationCenter::Token token;
    };
    std::vector<Registration> m_Registrations;
};

// Adds the listener, for every event it responds to, as an observer of the
// event's notification (any sender) on the centre (the default one when
// none is given). The registrations go with the listener; the centre must
// outlive them.
void RegisterLifeCycleListener(LifeCycleListener& listener, NotificationCenter& center = DefaultNotificationCenter());
// Removes every registration RegisterLifeCycleListener made for the listener
// on the centre.
void UnregisterLifeCycleListener(LifeCycleListener& listener, NotificationCenter& center = DefaultNotificationCenter());

// A render plug-in's delegate. Every call is optional: RespondsTo says which
// ones a delegate implements, and the layer (CallRenderDelegate) skips the
// others. The base remembers the main display's surface when it is told of
// it and registers itself, on its centre, for the life-cycle notifications
// it responds to.
class RenderPluginDelegate : public LifeCycleListener {
public:
    explicit RenderPluginDelegate(NotificationCenter& center = DefaultNotificationCenter());

    // The base responds to mainDisplayInited only.
    virtual bool RespondsTo(RenderDelegateSelector selector) const;
    using LifeCycleListener::RespondsTo;

    // Stores the surface, then registers for the life-cycle notifications.
    virtual void MainDisplayInited(OrvaneDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params);
    virtual void OnAfterMainDisplaySurfaceRecreate();
    virtual void OnOrientationChange(int orientation);
    virtual void OnFrameResolved();
    virtual void OnDidBecomeActive();
    virtual void OnWillResignActive();
    virtual void OnDidReceiveMemoryWarning();
    virtual void OnWillTerminate();

    // Performs the selector's method with the argument (ignored by the
    // methods that take none), whether or not the delegate responds to it.
    void Perform(RenderDelegateSelector selector, const RenderDelegateArg& arg);

    OrvaneDisplaySurfaceBase* MainDisplaySurface() const { return m_MainDisplaySurface; }

protected:
    OrvaneDisplaySurfaceBase* m_MainDisplaySurface = nullptr;

private:
    NotificationCenter& m_Center;
};

// A render delegate that fans every call out to an array of delegates, in
// order, each only when it responds to the call. An element that is not a
// render delegate is an assertion failure "only render delegates can be
// added to RenderPluginArrayDelegate" at the first call that reaches it
// (elements before it have had the call).
class RenderPluginArrayDelegate : public RenderPluginDelegate {
public:
    using RenderPluginDelegate::RenderPluginDelegate;

    // Every render delegate call.
    bool RespondsTo(RenderDelegateSelector selector) const override;
    using RenderPluginDelegate::RespondsTo;

    // Stores and registers as the base does, then forwards the surface.
    void MainDisplayInited(OrvaneDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnOrientationChange(int orientation) override;
    void OnFrameResolved() override;
    void OnDidBecomeActive() override;
    void OnWillResignActive() override;
    void OnDidReceiveMemoryWarning() override;
    void OnWillTerminate() override;

    void CallSelectorOnArray(RenderDelegateSelector selector);
    void CallSelectorOnArray(RenderDelegateSelector selector, const RenderDelegateArg& arg);

    // The array holds its elements; each should be a render delegate.
    const std::vector<std::shared_ptr<LifeCycleListener>>& DelegateArray() const { return m_DelegateArray; }
    void SetDelegateArray(std::vector<std::shared_ptr<LifeCycleListener>> array) { m_DelegateArray = std::move(array); }

private:
    // The element as a render delegate; an assertion failure when it is not one.
    static RenderPluginDelegate& CheckedDelegate(LifeCycleListener* element);

    std::vector<std::shared_ptr<LifeCycleListener>> m_DelegateArray;
};

// The render delegate of the application's controller (the application's
// delegate): when there is one and it responds to the selector, performs it
// and answers true; else (no controller, no delegate, a call it does not
// implement) answers false. Main thread only.
bool CallRenderDelegate(RenderDelegateSelector selector);
bool CallRenderDelegateWithArg(RenderDelegateSelector selector, const RenderDelegateArg& arg);
