/*
 * Exercises the main queue and the notification centre, which differ in when they call back.
 * Queued work waits for a later RunTurn, which answers how many tasks it ran, while Post calls
 * matching observers before it returns. The callbacks append to a local list, so its contents show
 * both order and timing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NotificationCenter.h"

TEST(Application, QueuedWorkRunsInOrderOnTheNextTurn)
{
    Application application;
    std::vector<std::string> order;
    // A delay of 0 still goes through the queue, ahead of the task dispatched after it.
    application.PerformAfterDelay(0, [&] {
        order.push_back("start");
        application.DispatchAsync([&] { order.push_back("queued by start"); });
    });
    application.DispatchAsync([&] { order.push_back("second"); });
    EXPECT_TRUE(order.empty()) << "nothing runs inside the call that queues it";
    // The turn covers the two tasks queued before it began. The one that "start" adds while
    // running waits for the next turn, so work that queues more work cannot keep one turn going.
    EXPECT_EQ(application.RunTurn(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "second"}));
    EXPECT_EQ(application.RunTurn(), 1u);
    EXPECT_EQ(order.back(), "queued by start");
    EXPECT_EQ(application.RunTurn(), 0u);
    EXPECT_FALSE(application.IsStopped());
    application.Stop();
    EXPECT_TRUE(application.IsStopped());
}

TEST(NotificationCenter, PostingCallsTheMatchingObserversAtOnce)
{
    NotificationCenter center;
    int sender = 0;
    int other = 0;
    std::vector<std::string> heard;
    // A null object matches every sender; the returned token is what RemoveObserver needs later.
    const auto anyObject = center.AddObserver("kOrvaneOnOpenURL", nullptr, [&](const NotificationCenter::Notification& n) {
        heard.push_back("any:" + n.userInfo.at("url"));
    });
    center.AddObserver("kOrvaneOnOpenURL", &sender, [&](const NotificationCenter::Notification& n) {
        EXPECT_EQ(n.object, &sender);
        heard.push_back("sender");
    });
    center.AddObserver("kOrvaneViewDidRotate", nullptr, [&](const NotificationCenter::Notification&) {
        heard.push_back("rotate");
    });

    center.Post("kOrvaneOnOpenURL", &sender, {{"url", "orvane://a"}});
    EXPECT_EQ(heard, (std::vector<std::string>{"any:orvane://a", "sender"}));
    // This sender differs from the one the second observer asked for, so one entry is added to the
    // two already heard, making 3.
    center.Post("kOrvaneOnOpenURL", &other, {{"url", "orvane://b"}});
    EXPECT_EQ(heard.back(), "any:orvane://b");
    EXPECT_EQ(heard.size(), 3u);

    center.RemoveObserver(anyObject);
    // With the any-sender observer gone, the remaining observer of this name wants another sender,
    // so the count stays at 3.
    center.Post("kOrvaneOnOpenURL", &other, {{"url", "orvane://c"}});
    EXPECT_EQ(heard.size(), 3u);
}
