#include "Classes/PluginBase/RenderPluginDelegate.h"

#include <algorithm>
#include <array>

#include "Platform/UIKit/AssertionHandler.h"

namespace {

constexpr std::array<const char*, kLifeCycleEventCount> kLifeCycleNotificationNames = {
    "UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
    "UIApplicationWillResignActiveNotification",   "UIApplicationDidEnterBackgroundNotification",
    "UIApplicationWillEnterForegroundNotification", "UIApplicationWillTerminateNotification",
};

template <typename T>
T ArgAs(const RenderDelegateArg& arg)
{
    const T* value = std::get_if<T>(&arg);
    return value != nullptr ? *value : T{};
}

} // namespace

const char* LifeCycleNotificationName(LifeCycleEvent event)
{
    return kLifeCycleNotificationNames[static_cast<size_t>(event)];
}

// ---- LifeCycleListener ----

LifeCycleListener::~LifeCycleListener()
{
    for (const Registration& registration : m_Registrations)
        registration.center->RemoveObserver(registration.token);
}

bool LifeCycleListener::RespondsTo(LifeCycleEvent) const { return false; }
void LifeCycleListener::DidFinishLaunching(const NotificationCenter::Notification&) {}
void LifeCycleListener::DidBecomeActive(const NotificationCenter::Notification&) {}
void LifeCycleListener::WillResignActive(const NotificationCenter::Notification&) {}
void LifeCycleListener::DidEnterBackground(const NotificationCenter::Notification&) {}
void LifeCycleListener::WillEnterForeground(const NotificationCenter::Notification&) {}
void LifeCycleListener::WillTerminate(const NotificationCenter::Notification&) {}

void LifeCycleListener::Deliver(LifeCycleEvent event, const NotificationCenter::Notification& notification)
{
    switch (event) {
    case LifeCycleEvent::didFinishLaunching: DidFinishLaunching(notification); break;
    case LifeCycleEvent::didBecomeActive: DidBecomeActive(notification); break;
    case LifeCycleEvent::willResignActive: WillResignActive(notification); break;
    case LifeCycleEvent::didEnterBackground: DidEnterBackground(notification); break;
    case LifeCycleEvent::willEnterForeground: WillEnterForeground(notification); break;
    case LifeCycleEvent::willTerminate: WillTerminate(notification); break;
    }
}

void RegisterLifeCycleListener(LifeCycleListener& listener, NotificationCenter& center)
{
    for (int i = 0; i < kLifeCycleEventCount; ++i) {
        const auto event = static_cast<LifeCycleEvent>(i);
        if (!listener.RespondsTo(event))
            continue;
        LifeCycleListener* target = &listener;
        const NotificationCenter::Token token = center.AddObserver(
            LifeCycleNotificationName(event), nullptr,
            [target, event](const NotificationCenter::Notification& notification) {
                target->Deliver(event, notification);
            });
        listener.m_Registrations.push_back({&center, token});
    }
}

void UnregisterLifeCycleListener(LifeCycleListener& listener, NotificationCenter& center)
{
    auto& registrations = listener.m_Registrations;
    for (const auto& registration : registrations) {
        if (registration.center == &center)
            center.RemoveObserver(registration.token);
    }
    std::erase_if(registrations, [&center](const auto& registration) { return registration.center == &center; });
}

// ---- RenderPluginDelegate ----

RenderPluginDelegate::RenderPluginDelegate(NotificationCenter& center) : m_Center(center) {}

bool RenderPluginDelegate::RespondsTo(RenderDelegateSelector selector) const
{
    return selector == RenderDelegateSelector::mainDisplayInited;
}

void RenderPluginDelegate::MainDisplayInited(OrvaneDisplaySurfaceBase* surface)
{
    m_MainDisplaySurface = surface;
    RegisterLifeCycleListener(*this, m_Center);
}

void RenderPluginDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
void RenderPluginDelegate::OnAfterMainDisplaySurfaceRecreate() {}
void RenderPluginDelegate::OnOrientationChange(int) {}
void RenderPluginDelegate::OnFrameResolved() {}
void RenderPluginDelegate::OnDidBecomeActive() {}
void RenderPluginDelegate::OnWillResignActive() {}
void RenderPluginDelegate::OnDidReceiveMemoryWarning() {}
void RenderPluginDelegate::OnWillTerminate() {}

void RenderPluginDelegate::Perform(RenderDelegateSelector selector, const RenderDelegateArg& arg)
{
    switch (selector) {
    case RenderDelegateSelector::mainDisplayInited: MainDisplayInited(ArgAs<OrvaneDisplaySurfaceBase*>(arg)); break;
    case RenderDelegateSelector::onBeforeMainDisplaySurfaceRecreate:
        OnBeforeMainDisplaySurfaceRecreate(ArgAs<RenderingSurfaceParams*>(arg));
        break;
    case RenderDelegateSelector::onAfterMainDisplaySurfaceRecreate: OnAfterMainDisplaySurfaceRecreate(); break;
    case RenderDelegateSelector::onOrientationChange: OnOrientationChange(ArgAs<int>(arg)); break;
    case RenderDelegateSelector::onFrameResolved: OnFrameResolved(); break;
    case RenderDelegateSelector::onDidBecomeActive: OnDidBecomeActive(); break;
    case RenderDelegateSelector::onWillResignActive: OnWillResignActive(); break;
    case RenderDelegateSelector::onDidReceiveMemoryWarning: OnDidReceiveMemoryWarning(); break;
    case RenderDelegateSelector::onWillTerminate: OnWillTerminate(); break;
    }
}

// ---- RenderPluginArrayDelegate ----

bool RenderPluginArrayDelegate::RespondsTo(RenderDelegateSelector) const { return true; }

RenderPluginDelegate& RenderPluginArrayDelegate::CheckedDelegate(LifeCycleListener* element)
{
    auto* delegate = dynamic_cast<RenderPluginDelegate*>(element);
    if (delegate == nullptr)
        HandleAssertionFailure("Classes/PluginBase/RenderPluginDelegate.cpp", __LINE__,
                               "only render delegates can be added to RenderPluginArrayDelegate");
    return *delegate;
}

void RenderPluginArrayDelegate::CallSelectorOnArray(RenderDelegateSelector selector)
{
    CallSelectorOnArray(selector, std::monostate{});
}

void RenderPluginArrayDelegate::CallSelectorOnArray(RenderDelegateSelector selector, const RenderDelegateArg& arg)
{
    for (const auto& element : m_DelegateArray) {
        RenderPluginDelegate& delegate = CheckedDelegate(element.get());
        if (delegate.RespondsTo(selector))
            delegate.Perform(selector, arg);
    }
}

void RenderPluginArrayDelegate::MainDisplayInited(OrvaneDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::MainDisplayInited(surface);
    CallSelectorOnArray(RenderDelegateSelector::mainDisplayInited, surface);
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    CallSelectorOnArray(RenderDelegateSelector::onBeforeMainDisplaySurfaceRecreate, params);
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    CallSelectorOnArray(RenderDelegateSelector::onAfterMainDisplaySurfaceRecreate);
}

void RenderPluginArrayDelegate::OnOrientationChange(int orientation)
{
    CallSelectorOnArray(RenderDelegateSelector::onOrientationChange, orientation);
}

void RenderPluginArrayDelegate::OnFrameResolved() { CallSelectorOnArray(RenderDelegateSelector::onFrameResolved); }
void RenderPluginArrayDelegate::OnDidBecomeActive() { CallSelectorOnArray(RenderDelegateSelector::onDidBecomeActive); }
void RenderPluginArrayDelegate::OnWillResignActive() { CallSelectorOnArray(RenderDelegateSelector::onWillResignActive); }
void RenderPluginArrayDelegate::OnDidReceiveMemoryWarning()
{
    CallSelectorOnArray(RenderDelegateSelector::onDidReceiveMemoryWarning);
}
void RenderPluginArrayDelegate::OnWillTerminate() { CallSelectorOnArray(RenderDelegateSelector::onWillTerminate); }
