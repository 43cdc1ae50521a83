#include "Classes/UI/MainViewObserver.h"

MainViewObserver::~MainViewObserver() = default;

bool MainViewObserver::HandlesMainViewEvent(Event) const { return false; }

void SubscribeMainViewNotifications(MainViewObserver& observer, NotificationCenter& center)
{
    struct Subscription {
        MainViewObserver::Event event;
        const char* name;
        void (MainViewObserver::*method)();
    };
    static constexpr Subscription kSubscriptions[] = {
        {MainViewObserver::kDidDisappear, "kOrvaneMainViewDidDisappear", &MainViewObserver::MainViewDidDisappear},
        {MainViewObserver::kWillDisappear, "kOrvaneMainViewWillDisappear", &MainViewObserver::MainViewWillDisappear},
        {MainViewObserver::kDidAppear, "kOrvaneMainViewDidAppear", &MainViewObserver::MainViewDidAppear},
        {MainViewObserver::kWillAppear, "kOrvaneMainViewWillAppear", &MainViewObserver::MainViewWillAppear},
    };
    for (const Subscription& subscription : kSubscriptions) {
        if (!observer.HandlesMainViewEvent(subscription.event))
            continue;
        MainViewObserver* target = &observer;
        const auto method = subscription.method;
        observer.m_Subscriptions.Add(center, subscription.name, nullptr,
                                     [target, method](const NotificationCenter::Notification&) { (target->*method)(); });
    }
}

void UnsubscribeMainViewNotifications(MainViewObserver& observer) { observer.m_Subscriptions.RemoveAll(); }
