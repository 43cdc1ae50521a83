/*
 * Drives the screen manager through its public calls and checks the state and mode changes that
 * follow. The first group uses a subclass whose mode changes and cursor calls are written to
 * lists, so a test can tell a repeated or skipped call from an unchanged value. The second group
 * works on the shared platform manager, which is created on demand and released after each test.
 * Resolution requests run in two steps: a request is stored, then a separate handling call applies
 * it through the virtual mode change and uses it up. On the platform manager, requested sizes also
 * follow the requested or current orientation.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/player/LowerResBlitTexture.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManager.h"
#include "tests/ConsoleCapture.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// A screen whose display-mode changes succeed and are recorded, with a cursor
// that remembers its state.
class RecordingScreen : public ScreenManager {
public:
    // Field order matters: the tests build these with braces as width, height, full screen,
    // refresh rate.
    struct ModeChange {
        int width;
        int height;
        bool fullscreen;
        int refreshRate;
        // The defaulted comparison lets whole lists of changes be compared with one EXPECT_EQ.
        bool operator==(const ModeChange&) const = default;
    };

    // Besides recording the call, it adopts the new size and full-screen state, because later
    // requests are compared with that state or fill their missing parts from it.
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        changes.push_back({width, height, fullscreen, refreshRate});
        SetSize(static_cast<float>(width), static_cast<float>(height));
        m_IsFullscreen = fullscreen;
        return true;
    }
    bool GetShowCursor() const override { return shown; }
    void SetShowCursor(bool show) override
    {
        shown = show;
        // The list also keeps calls that repeat the present value, which `shown` alone could not
        // reveal.
        showCalls.push_back(show);
    }
    bool GetLockCursor() const override { return locked; }
    void SetLockCursor(bool lock) override
    {
        locked = lock;
        lockCalls.push_back(lock);
    }

    std::vector<ModeChange> changes;
    bool shown = true;
    std::vector<bool> showCalls;
    bool locked = false;
    std::vector<bool> lockCalls;
};

class ScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        // This is the starting size that a request without a complete size of its own falls back
        // on.
        screen.SetSize(640.0f, 480.0f);
    }

    RecordingScreen screen;
};

using ModeChange = RecordingScreen::ModeChange;

TEST_F(ScreenManagerTest, ResolutionAndFullScreenRequestedTogetherApplyInOneStep)
{
    screen.RequestResolution(800, 600, 1, 60);
    // The result says that a request was taken up, not that the mode changed: further down a
    // request matching the state also returns true.
    EXPECT_TRUE(screen.HandlePendingResolutionRequest());
    EXPECT_EQ(screen.changes, (std::vector<ModeChange>{{800, 600, true, 60}}));
    EXPECT_EQ(screen.GetWidth(), 800);
    EXPECT_TRUE(screen.GetIsFullscreen());

    // The request is used up.
    EXPECT_FALSE(screen.HandlePendingResolutionRequest());
    // A full-screen-only request matching the state changes nothing.
    screen.RequestResolution(-1, -1, 1, -1);
    EXPECT_TRUE(screen.HandlePendingResolutionRequest());
    // The screen is already full screen from the first request, so the count stays at one.
    EXPECT_EQ(screen.changes.size(), 1u);
    // One that differs keeps the size and passes refresh rate 0.
    screen.RequestResolution(-1, -1, 0, -1);
    EXPECT_TRUE(screen.HandlePendingResolutionRequest());
    // The size 800 x 600 is carried over from the current state, and the -1 given as refresh rate
    // reaches the mode change as 0.
    EXPECT_EQ(screen.changes.back(), (ModeChange{800, 600, false, 0}));
    EXPECT_FALSE(screen.HandlePendingResolutionRequest());
}

TEST_F(ScreenManagerTest, AWidthOnlyRequestWaitsWhileItsFullScreenPartApplies)
{
    // The missing height (-1) makes the size incomplete, so only the full-screen part can apply.
    screen.RequestResolution(1024, -1, 1, 75);
    EXPECT_TRUE(screen.HandlePendingResolutionRequest());
    // The change uses the current 640 x 480 and refresh rate 0; neither the 1024 nor the 75 gets
    // through.
    EXPECT_EQ(screen.changes, (std::vector<ModeChange>{{640, 480, true, 0}}));
    EXPECT_FALSE(screen.HandlePendingResolutionRequest());
    EXPECT_EQ(screen.changes.size(), 1u);
    EXPECT_EQ(screen.GetWidth(), 640);

    // A later complete request applies with its own full-screen part.
    screen.RequestResolution(1024, 768, 0, 75);
    EXPECT_TRUE(screen.HandlePendingResolutionRequest());
    EXPECT_EQ(screen.changes.back(), (ModeChange{1024, 768, false, 75}));
}

TEST_F(ScreenManagerTest, SetSizeRoundsToTheNearestPixelAndKeepsOddInputInRange)
{
    struct Case {
        float size;
        int expected;
    };
    // Halves round up (1023.5 gives 1024), while negative values and NaN give 0. Values too large
    // for an int stop at INT_MAX; a plain cast of those, or of NaN, would be undefined behaviour.
    const Case cases[] = {
        {1023.5f, 1024},
        {1023.4f, 1023},
        {0.49f, 0},
        {0.0f, 0},
        {-5.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e20f, INT_MAX},
        {std::numeric_limits<float>::infinity(), INT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        screen.SetSize(c.size, c.size);
        EXPECT_EQ(screen.GetWidth(), c.expected);
        EXPECT_EQ(screen.GetHeight(), c.expected);
    }
}

TEST_F(ScreenManagerTest, CursorLockAndVisibility)
{
    screen.SetLockCursor(true);
    // Drops the record of the lock just made, so the list shows only what the allow calls cause.
    screen.lockCalls.clear();
    // Allowing does not lock; disallowing unlocks.
    screen.SetAllowCursorLock(true);
    EXPECT_TRUE(screen.lockCalls.empty());
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_EQ(screen.lockCalls, std::vector<bool>{false});
    EXPECT_FALSE(screen.GetLockCursor());

    // Entering or leaving the window re-applies the visibility as it stands.
    screen.shown = false;
    // `shown` was set through the field, which records nothing, so both entries checked below come
    // from the two window calls.
    screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    screen.SetCursorInsideWindow(false);
    EXPECT_EQ(screen.showCalls, (std::vector<bool>{false, false}));
}

TEST_F(ScreenManagerTest, EnableOrientationSetsAndClearsMaskBits)
{
    EXPECT_EQ(screen.GetEnabledOrientations(), 0);
    screen.EnableOrientation(ScreenManager::kPortraitMask, true);
    screen.EnableOrientation(ScreenManager::kLandscapeLeftMask | ScreenManager::kLandscapeRightMask, true);
    // The bits add up to 13; the call above set two of them at once and kept the portrait bit.
    EXPECT_EQ(screen.GetEnabledOrientations(), 1 | 4 | 8);
    screen.EnableOrientation(ScreenManager::kLandscapeLeftMask, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), 1 | 8);
    screen.EnableOrientation(ScreenManager::kPortraitUpsideDownMask, false);
    // Clearing a bit that was not set leaves the mask at 9, as it was.
    EXPECT_EQ(screen.GetEnabledOrientations(), 1 | 8);
}

TEST_F(ScreenManagerTest, BaseOperationsAnswerNeutrally)
{
    // The base class is used directly here, so its own virtual methods answer instead of the
    // recording ones.
    ScreenManager base;
    base.SetSize(320.0f, 200.0f);
    EXPECT_FALSE(base.SetResolutionImmediate(100, 100, true, 60));
    EXPECT_TRUE(base.GetResolutions().empty());
    const ScreenManager::Resolution current = base.GetCurrentResolution();
    EXPECT_EQ(current.width, 320);
    EXPECT_EQ(current.height, 200);
    EXPECT_EQ(current.refreshRate, 0);
    EXPECT_EQ(base.GetSleepTimeout(), -1);
    EXPECT_EQ(base.GetDPI(), 0.0f);
    EXPECT_TRUE(base.GetShowCursor());
    EXPECT_FALSE(base.GetLockCursor());
    EXPECT_FALSE(base.IsStereoEnabled());
    EXPECT_EQ(base.GetScreenOrientation(), ScreenManager::kPortrait);
    // Nothing in the base can change the display mode.
    base.RequestResolution(-1, -1, 1, -1);
    // The request counts as handled even though the base's mode change returns false; only the
    // full-screen state shows that nothing happened.
    EXPECT_TRUE(base.HandlePendingResolutionRequest());
    EXPECT_FALSE(base.GetIsFullscreen());
}

class PlatformScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
    // Repeated creation returns the same manager, so without this release one test's requests and
    // orientation would carry into the next.
    void TearDown() override { ReleaseScreenManager(); }
};

TEST_F(PlatformScreenManagerTest, DefaultOrientationSettingRequestsItsOrientation)
{
    ScreenManager& manager = CreateScreenManager();
    struct Case {
        int setting;
        int requested;
    };
    // Settings 2 and 3 don't follow the plus-one pattern of 0 and 1: 2 requests 4 and 3 requests
    // 3. Values outside 0 to 3, such as 4 and -1, fall back to 3.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 3}, {-1, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        SetOrientationFromDefault(c.setting);
        EXPECT_EQ(manager.GetRequestedOrientation(), c.requested);
    }
}

TEST_F(PlatformScreenManagerTest, ThePlatformScreenGivesSizeRefreshRateDpiAndIdleTimer)
{
    HeadlessScreen& display = GetHeadlessScreen();
    // The surface is sized before the manager is created, because the manager's first resolution
    // is read from it.
    display.SetSurfaceSize(800, 480);
    DeviceProfile profile = GetDeviceProfile();
    profile.model = "iPhone7,2";
    // The profile edited above is a local copy, so the model takes effect only once it is set
    // here.
    SetDeviceProfile(profile);
    ScreenManager& manager = CreateScreenManager();
    EXPECT_EQ(&CreateScreenManager(), &manager);
    EXPECT_EQ(&ScreenManagerInstance(), &manager);

    const ScreenManager::Resolution current = manager.GetCurrentResolution();
    EXPECT_EQ(current.width, 800) << "the screen the platform starts with";
    EXPECT_EQ(current.height, 480);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_EQ(manager.GetDPI(), 326.0f);
    static_cast<ScreenManagerIPhone&>(manager).SetCurrentScreenSize(1136, 640);
    EXPECT_EQ(manager.GetWidth(), 1136);
    EXPECT_EQ(manager.GetHeight(), 640);
    EXPECT_EQ(manager.GetCurrentResolution().refreshRate, 60);

    manager.SetSleepTimeout(-1);
    EXPECT_TRUE(display.IsIdleTimerDisabled());
    EXPECT_EQ(manager.GetSleepTimeout(), -1);
    manager.SetSleepTimeout(0);
    EXPECT_FALSE(display.IsIdleTimerDisabled());
    // A timeout of 0 turns the idle timer back on but reads back as 15, whereas -1 reads back
    // unchanged.
    EXPECT_EQ(manager.GetSleepTimeout(), 15);
}

TEST_F(PlatformScreenManagerTest, TheHostWithoutADeviceModelHasNoDensity)
{
    EXPECT_EQ(CreateScreenManager().GetDPI(), -1.0f);
}

TEST_F(PlatformScreenManagerTest, RequestedSizesTakeTheShapeOfTheRequestedOrientation)
{
    auto& manager = static_cast<ScreenManagerIPhone&>(CreateScreenManager());
    manager.RequestOrientation(ScreenManager::kPortrait);
    manager.RequestResolution(1024, 768, 1, -1);
    // Portrait wants the shorter side as width, so 1024 x 768 becomes 768 x 1024.
    EXPECT_EQ(manager.GetRequestedWidth(), 768);
    EXPECT_EQ(manager.GetRequestedHeight(), 1024);
    EXPECT_EQ(manager.GetRequestedResolution().width, 1024) << "the pending request is the base's, as asked";

    manager.RequestOrientation(ScreenManager::kLandscapeRight);
    // No new resolution request is made here; changing the orientation alone reshapes the stored
    // size.
    EXPECT_EQ(manager.GetRequestedWidth(), 1024) << "swapped to suit the new request";
    EXPECT_EQ(manager.GetRequestedHeight(), 768);

    // Automatic rotation shapes the size to the current orientation.
    manager.UpdateSurfaceSizeAndOrientation(640, 1136, ScreenManager::kPortrait);
    // Automatic rotation has no shape of its own, so the portrait orientation set just above turns
    // 300 x 200 into 200 x 300.
    manager.RequestOrientation(ScreenManager::kAutoRotation);
    manager.RequestResolution(300, 200, 1, -1);
    EXPECT_EQ(manager.GetRequestedWidth(), 200);
    EXPECT_EQ(manager.GetRequestedHeight(), 300);

    // A size of 0 x 0 withdraws the requested size, which the next surface update relies on.
    manager.RequestResolution(0, 0, 1, -1);
    EXPECT_EQ(manager.GetRequestedWidth(), 0);
    EXPECT_EQ(manager.GetRequestedHeight(), 0);
    manager.UpdateSurfaceSizeAndOrientation(640, 1136, ScreenManager::kPortrait);
    EXPECT_EQ(manager.GetWidth(), 640) << "without a request the view's size is the rendering size";
    EXPECT_EQ(manager.GetHeight(), 1136);
}

TEST_F(PlatformScreenManagerTest, TheViewsShapeDecidesTheOrientation)
{
    auto& manager = static_cast<ScreenManagerIPhone&>(CreateScreenManager());
    struct Case {
        int width;
        int height;
        int orientation;
        int current;
    };
    // When the shape contradicts the orientation passed in, the result moves to the other pair:
    // 640 x 1136 turns 3 into 2 and 4 into 1, and 1136 x 640 turns 1 into 3 and 2 into 4. A
    // matching orientation is kept, and a square view accepts what it is given.
    const Case cases[] = {{640, 1136, 3, 2}, {640, 1136, 4, 1}, {1136, 640, 1, 3}, {1136, 640, 2, 4},
                          {1136, 640, 3, 3}, {640, 1136, 2, 2}, {640, 640, 4, 4}};
    for (const Case& c : cases) {
        manager.UpdateSurfaceSizeAndOrientation(c.width, c.height, c.orientation);
        EXPECT_EQ(manager.GetScreenOrientation(), c.current) << c.width << "x" << c.height << " " << c.orientation;
        EXPECT_EQ(manager.GetSurfacePixelWidth(), c.width);
        EXPECT_EQ(manager.GetSurfacePixelHeight(), c.height);
    }

    // A requested size follows the view's turn and is the rendering size.
    manager.RequestResolution(480, 320, 1, -1);
    manager.UpdateSurfaceSizeAndOrientation(640, 1136, ScreenManager::kPortrait);
    EXPECT_EQ(manager.GetWidth(), 320);
    EXPECT_EQ(manager.GetHeight(), 480);
    // The surface keeps the view's real pixels while the rendering size is the requested 320 x
    // 480.
    EXPECT_EQ(manager.GetSurfacePixelWidth(), 640);
}

TEST_F(PlatformScreenManagerTest, SettingTheOrientationDirectlyOnlyWarns)
{
    ScreenManager& manager = CreateScreenManager();
    // Starts from landscape, so that a switch to portrait by the call below would show.
    static_cast<ScreenManagerIPhone&>(manager).UpdateSurfaceSizeAndOrientation(1136, 640, 3);
    ConsoleCapture console;
    manager.SetScreenOrientation(ScreenManager::kPortrait);
    EXPECT_EQ(ConsoleCapture::Text(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(manager.GetScreenOrientation(), 3);
}

TEST_F(PlatformScreenManagerTest, AutorotationFollowsThePlayerSettings)
{
    StartObjectRuntime();
    ScreenManager& manager = CreateScreenManager();
    // Sets a bit beforehand, so an untouched mask can be told from a cleared one.
    manager.EnableOrientation(ScreenManager::kLandscapeLeftMask, true);
    // Without player settings nothing changes.
    EnableOrientationsFromPlayerSettings();
    EXPECT_EQ(manager.GetEnabledOrientations(), ScreenManager::kLandscapeLeftMask);

    auto* settings = static_cast<PlayerSettings*>(Object::CreateByClassID(
        ClassIDs::PlayerSettings, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ASSERT_NE(settings, nullptr);
    SetManagerSlot(kPlayerSettingsSlot, settings);
    settings->allowedAutorotateToPortrait = true;
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeRight = true;
    settings->allowedAutorotateToLandscapeLeft = false;
    EnableOrientationsFromPlayerSettings();
    // The settings replace the mask instead of adding to it: the landscape-left bit set at the
    // start is gone.
    EXPECT_EQ(manager.GetEnabledOrientations(), ScreenManager::kPortraitMask | ScreenManager::kLandscapeRightMask);
}

TEST_F(PlatformScreenManagerTest, TheLowerResolutionBlitTextureIsMadeOnceAndGoesWithTheScreenManager)
{
    StartObjectRuntime();
    ScreenManager& manager = CreateScreenManager();
    LowerResBlitTexture& texture = manager.GetLowerResBlitTexture();
    EXPECT_EQ(&manager.GetLowerResBlitTexture(), &texture);
    // The ID is copied out because the reference can't be used once the manager has released the
    // texture.
    const InstanceID id = texture.GetInstanceID();
    EXPECT_LT(id, 0);
    EXPECT_EQ(Object::FindInstanceID(id), &texture);
    EXPECT_EQ(texture.GetHideFlags(), 13u);
    EXPECT_NE(texture.GetTextureID(), kNoTextureID);

    texture.SetSize(480, 270);
    texture.SetTexelSize(1.0f / 480.0f, -1.0f / 270.0f);
    EXPECT_EQ(texture.GetWidth(), 480);
    EXPECT_EQ(texture.GetHeight(), 270);
    EXPECT_EQ(texture.GetTexelSizeY(), -1.0f / 270.0f);

    // TearDown releases again after this, so releasing must tolerate a manager that is already
    // gone.
    ReleaseScreenManager();
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}

}  // namespace
