#pragma once

#include "Platform/UIKit/NotificationCenter.h"

// An object that follows the main view's appearance through the root view
// controller's notifications ("kOrvaneMainViewDidDisappear",
// "kOrvaneMainViewWillDisappear", "kOrvaneMainViewDidAppear",
// "kOrvaneMainViewWillAppear"). Every method is optional: HandlesMainViewEvent
// says which ones an observer implements, and only those are observed. Main
// thread only.
class MainViewObserver {
public:
    enum Event { kDidDisappear, kWillDisappear, kDidAppear, kWillAppear };

    MainViewObserver() = default;
    MainViewObserver(const MainViewObserver&) = delete;
    MainViewObserver& operator=(const MainViewObserver&) = delete;
    // Its subscriptions go with it.
    virtual ~MainViewObserver();

    virtual bool HandlesMainViewEvent(Event event) const;
    virtual void MainViewDidDisappear() {}
    virtual void MainViewWillDisappear() {}
    virtual void MainViewDidAppear() {}
    virtual void MainViewWillAppear() {}

private:
    friend void SubscribeMainViewNotifications(MainViewObserver&, NotificationCenter&);
    friend void UnsubscribeMainViewNotifications(MainViewObserver&);
    NotificationSubscriptions m_Subscriptions;
};

// Observes, from any sender, each of the four notifications whose method
// the observer implements.
void SubscribeMainViewNotifications(MainViewObserver& observer, NotificationCenter& center);
// Stops observing all four.
void UnsubscribeMainViewNotifications(MainViewObserver& observer);
