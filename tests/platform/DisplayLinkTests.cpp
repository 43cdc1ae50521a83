/*
 * Checks how a frame rate becomes a number of screen refreshes per tick, and how the link counts
 * refreshes and behaves when paused. Refresh is called by hand in place of a real display, so no
 * test depends on time. The last test joins the link to the application's queue, where the tick
 * pauses the link and the queued frame resumes it.
 */
#include <gtest/gtest.h>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/DisplayLink.h"

TEST(DisplayLink, IntervalsFollowTheTargetFrameRate)
{
    struct Case {
        int rate;
        int atCreation;
        int changed;
    };
    // The interval is 60 divided by the rate, rounded down and at least 1: 7 gives 8, 25 gives 2,
    // 120 gives 1. Without a positive rate it is 2 at creation but 1 on a later change.
    const Case cases[] = {{0, 2, 1}, {-1, 2, 1}, {1, 60, 60}, {7, 8, 8}, {25, 2, 2}, {30, 2, 2},
                          {45, 1, 1}, {60, 1, 1}, {120, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayLink::CreationFrameInterval(c.rate), c.atCreation) << c.rate;
        EXPECT_EQ(DisplayLink::ChangedFrameInterval(c.rate), c.changed) << c.rate;
    }
}

TEST(DisplayLink, TicksEveryIntervalOfRefreshesWhileRunning)
{
    int ticks = 0;
    DisplayLink link([&] { ++ticks; }, 3);
    for (int i = 0; i < 9; ++i)
        link.Refresh();
    EXPECT_EQ(ticks, 3);
    EXPECT_DOUBLE_EQ(link.FrameSeconds(), 3.0 / 60.0);
    // An interval of 0 is raised to 1, so the next unpaused refresh ticks.
    link.SetFrameInterval(0);
    EXPECT_EQ(link.GetFrameInterval(), 1);
    link.SetPaused(true);
    EXPECT_FALSE(link.Refresh());
    link.SetPaused(false);
    EXPECT_TRUE(link.Refresh());
    EXPECT_EQ(ticks, 4);
}

// The host's tick: pause the link, queue the frame on the main queue, resume
// the link after it (the frame runs only while the application is active).
TEST(DisplayLink, ABurstOfRefreshesQueuesOneFrameAndAnInactiveTickRunsNone)
{
    Application application;
    bool active = true;
    int frames = 0;
    // The callback needs the link before it has been constructed, so it goes through a pointer
    // that is set before the first refresh.
    DisplayLink* self = nullptr;
    DisplayLink link([&] {
        self->SetPaused(true);
        application.DispatchAsync([&] {
            if (active)
                ++frames;
            // Resuming stands outside the active check; inside it, one inactive tick would leave
            // the link paused for good.
            self->SetPaused(false);
        });
    });
    self = &link;
    for (int i = 0; i < 5; ++i)
        link.Refresh();
    EXPECT_EQ(application.PendingTasks(), 1u) << "the paused link queues nothing more";
    application.RunTurn();
    EXPECT_EQ(frames, 1);

    active = false;
    link.Refresh();
    application.RunTurn();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(link.IsPaused()) << "the link keeps running while inactive";
}
