/*
 * Drives the player's host-facing bridge calls and checks what they leave in engine state, in the
 * recording host or in the scripts. Stub script classes, the fixed-step hook and the display calls
 * append to one shared log, so a test can compare order across subsystems. A test raises something
 * through PlayerApi, then Frame() moves a fake clock on, clears the log and runs one PlayerLoop(),
 * which delivers what was pending. Script events need StartScriptManager() first. Tests without
 * the fixture work on process-wide tables and readings, so they depend on what ran before them in
 * the same process.
 */
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/PlayerBridges.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/System/MonotonicClock.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerHost.h"
#include "Runtime/player/PlayerLoop.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/player/TouchViewSets.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/PendingAppEvents.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Being a function-local static, the log outlives each test and keeps its entries until SetUp() or
// Frame() clears it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

}  // namespace

// The script side of the app events, as the engine assembly declares it.
namespace OrvaneEngine {

class Display : public ScriptObject {
public:
    static void FireDisplaysUpdated() { Log().push_back("Display.FireDisplaysUpdated"); }
    // Writes the pointers as decimal numbers after the name, so a display at 0x1000 shows as "
    // 4096". An empty array leaves the bare name. The array itself is dereferenced without a
    // check, so the caller has to pass one even when there are no displays.
    static void RecreateDisplayList(Array<void*>* screens)
    {
        std::string entry = "Display.RecreateDisplayList";
        for (int32_t i = 0; i < screens->Count(); ++i)
            entry += " " + std::to_string(reinterpret_cast<uintptr_t>((*screens)[static_cast<uintptr_t>(i)]));
        Log().push_back(entry);
    }
};

class ADBannerView : public ScriptObject {
public:
    static void FireBannerWasClicked() { Log().push_back("ADBannerView.FireBannerWasClicked"); }
    static void FireBannerWasLoaded() { Log().push_back("ADBannerView.FireBannerWasLoaded"); }
};

class ADInterstitialAd : public ScriptObject {
public:
    static void FireInterstitialWasLoaded() { Log().push_back("ADInterstitialAd.FireInterstitialWasLoaded"); }
};

}  // namespace OrvaneEngine

// The method lists have to match the stubs above, since the script manager finds the event methods
// through this reflection data and not through C++ calls.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Display, System::Object, METHOD(FireDisplaysUpdated), METHOD(RecreateDisplayList));
ORVANE_SCRIPT_CLASS(OrvaneEngine::ADBannerView, System::Object, METHOD(FireBannerWasClicked),
                    METHOD(FireBannerWasLoaded));
ORVANE_SCRIPT_CLASS(OrvaneEngine::ADInterstitialAd, System::Object, METHOD(FireInterstitialWasLoaded));

namespace {

// Not rewound between tests: time goes on from where the last test stopped, so a later test never
// sees the clock run backwards.
double s_ClockSeconds = 50.0;

double TestClock()
{
    return s_ClockSeconds;
}

// Keeps the values in call order, repeats included, so a test can tell the raw value passed on
// from the one PlayerApi reports.
class RecordingHost : public PlayerHost {
public:
    void FramerateChange(int framesPerSecond) override { framerates.push_back(framesPerSecond); }
    std::vector<int> framerates;
};

// The scene runtime with the frame's managers, a screen manager, an awakened
// script manager over the engine assembly and a fixed-step hook that logs.
class PlayerBridgesTest : public ::testing::Test {
protected:
    // The scene runtime has to be up before the first CreateSceneObject(), and the two managers go
    // into their slots before a frame runs. The log is cleared last, so entries made during set-up
    // don't count.
    void SetUp() override
    {
        SetMonotonicClockSource(&TestClock);
        StartSceneRuntime();
        InitializeManagerClassIDs();
        CreateScreenManager();
        CreateGfxDeviceForRenderer(3);
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
        SetPlayerHost(&host);
        // Marks where the fixed steps begin in a frame, which lets tests prove that pending events
        // fire before them.
        GetPlayerLoopHooks().PhysicsFixedStep = [] { Log().push_back("fixed step"); };
        Log().clear();
    }
    void TearDown() override
    {
        // The host is a member of the fixture and dies with it, so the global pointer must be
        // dropped here or it would dangle.
        SetPlayerHost(nullptr);
        ReleaseScreenManager();
        SetMonotonicClockSource(nullptr);
    }

    // Kept out of SetUp() because one test needs a frame with no script manager. The assembly name
    // must be set before OnAwake(), which looks up the common classes; the final check proves that
    // the stub methods were found.
    void StartScriptManager()
    {
        ScriptApi::CurrentDomain();
        auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        manager->SetAssemblyNames(names);
        ConsoleCapture quiet;  // the test assembly lacks most common classes
        manager->OnAwake(0);
        ASSERT_NE(manager->GetCommonClasses().fireInterstitialWasLoaded, nullptr);
    }

    // Clears the log before the loop runs, so entries made by calls between frames are lost unless
    // the test reads them first. The result is a copy and survives the next frame's clear.
    std::vector<std::string> Frame()
    {
        s_ClockSeconds += 0.02;
        Log().clear();
        PlayerLoop();
        return Log();
    }

    RecordingHost host;
};

TEST_F(PlayerBridgesTest, TargetFrameRateDefaultsTo30AndIsCappedAt60WhileTheHostGetsTheRawValue)
{
    // The stored value starts at -1, meaning no rate was chosen, and only the bridge turns that
    // into 30.
    EXPECT_EQ(GetTargetFrameRate(), -1);
    EXPECT_EQ(PlayerApi::TargetFrameRate(), 30);
    struct Case {
        int set;
        int expected;
    };
    // Zero and negative rates read back as 30, and rates above 60 as 60. Setting 120 therefore
    // gives 60 here while the host still receives 120.
    const Case cases[] = {{0, 30}, {-5, 30}, {120, 60}, {60, 60}, {45, 45}, {1, 1}};
    for (const Case& c : cases) {
        SetTargetFrameRate(c.set);
        EXPECT_EQ(PlayerApi::TargetFrameRate(), c.expected) << c.set;
    }
    EXPECT_EQ(host.framerates, (std::vector<int>{0, -5, 120, 60, 45, 1}));
}

TEST_F(PlayerBridgesTest, AntiAliasingComesFromTheCurrentQualityLevelClampedToFour)
{
    struct Case {
        int defaultLevel;
        int expected;
    };
    // With no quality settings in the slot the argument decides, held to the range 0 to 4: 8
    // becomes 4 and -1 becomes 0.
    for (const Case& c : {Case{8, 4}, Case{-1, 0}, Case{2, 2}, Case{4, 4}})
        EXPECT_EQ(PlayerApi::AntiAliasingLevel(c.defaultLevel), c.expected) << "no quality settings, " << c.defaultLevel;

    auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
    QualitySetting asksForEight;
    asksForEight.antiAliasing = 8;
    QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::TempAlloc)};
    // One level is enough: the lookup below takes its value from it.
    levels.push_back(asksForEight);
    quality->SetQualitySettings(levels);
    SetManagerSlot(kQualitySettingsSlot, quality);
    // Once settings exist the argument no longer matters. The level asks for 8, so both 0 and 2 as
    // defaults give the clamped 4.
    EXPECT_EQ(PlayerApi::AntiAliasingLevel(0), 4);
    EXPECT_EQ(PlayerApi::AntiAliasingLevel(2), 4);
}

TEST_F(PlayerBridgesTest, RequestedResolutionIsPrintedAndAppliedAtTheEndOfTheNextFrame)
{
    // The system size is set first because the target size falls back to it while nothing has been
    // applied.
    GetHeadlessScreen().SetSurfaceSize(1024, 768);
    int width = 0;
    int height = 0;
    PlayerApi::TargetResolution(width, height);
    EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({1024, 768})) << "falls back to the system size";

    ConsoleCapture console;
    PlayerApi::RequestResolution(640, 480);
    EXPECT_EQ(ConsoleCapture::Text(), "Requesting Resolution: 640x480\n");
    PlayerApi::TargetResolution(width, height);
    EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({1024, 768})) << "not at once";

    // The request waits until this frame ends. Code that reads the target size in between must
    // expect the old 1024x768.
    Frame();
    PlayerApi::TargetResolution(width, height);
    EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({640, 480}));
    // System and target size are separate values: applying 640x480 changes the target and leaves
    // the surface size alone.
    PlayerApi::SystemResolution(width, height);
    EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({1024, 768}));

    // A part that is not positive falls back to the system size on its own.
    GetHeadlessScreen().SetTargetResolution(0, 300);
    PlayerApi::TargetResolution(width, height);
    EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({1024, 300}));
}

TEST_F(PlayerBridgesTest, PendingAppEventsFireInTheirOrderBeforeTheFixedStepsAndOnlyOnce)
{
    StartScriptManager();
    // The int merely lends its address as an opaque view pointer.
    int banner = 0;
    // Raised as interstitial, loaded, clicked, displays, loaded, but delivered as displays,
    // clicked, loaded, interstitial. The delivery order is fixed and doesn't follow the raising
    // order, and the second loaded event merges with the first because an event is either pending
    // or not.
    PlayerApi::InterstitialAdLoaded(&banner);
    PlayerApi::AdBannerLoaded(&banner);
    PlayerApi::AdBannerActionFinished(&banner);
    RaisePendingAppEvent(PendingAppEvent::DisplaysUpdated);
    PlayerApi::AdBannerLoaded(&banner);

    EXPECT_EQ(Frame(), (std::vector<std::string>{"Display.FireDisplaysUpdated", "ADBannerView.FireBannerWasClicked",
                                                 "ADBannerView.FireBannerWasLoaded",
                                                 "ADInterstitialAd.FireInterstitialWasLoaded", "fixed step"}));
    // Delivery clears the pending mark. Without that the next frame would fire the event again.
    EXPECT_FALSE(IsAppEventPending(PendingAppEvent::AdBannerLoaded));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed step"}));

    // A delivered event can be raised anew and then fires alone.
    PlayerApi::AdBannerLoaded(&banner);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"ADBannerView.FireBannerWasLoaded", "fixed step"}));
}

TEST_F(PlayerBridgesTest, DisplayListGoesToScriptsAtOnceAndItsEventWithTheNextFrame)
{
    StartScriptManager();
    void* screens[] = {reinterpret_cast<void*>(uintptr_t{0x1000}), reinterpret_cast<void*>(uintptr_t{0x2000})};
    PlayerApi::UpdateDisplayList(screens, 2);
    // Read before Frame(), which would wipe this entry. 0x1000 and 0x2000 appear as 4096 and 8192.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Display.RecreateDisplayList 4096 8192"}));
    EXPECT_TRUE(IsAppEventPending(PendingAppEvent::DisplaysUpdated));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Display.FireDisplaysUpdated", "fixed step"}));

    Log().clear();
    // A null list counts as no displays whatever the count says, so scripts get an empty array
    // instead of a read through null.
    PlayerApi::UpdateDisplayList(nullptr, 3);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Display.RecreateDisplayList"}));
}

TEST_F(PlayerBridgesTest, PendingAppEventsWithoutAScriptManagerAreDroppedQuietly)
{
    PlayerApi::AdBannerActionFinished(nullptr);
    RaisePendingAppEvent(PendingAppEvent::DisplaysUpdated);
    // Created after the events are raised, so the check at the end covers what the frame prints.
    ConsoleCapture console;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed step"}));
    // The marks are cleared even though nobody received the events, so they can't fire late once a
    // script manager appears.
    EXPECT_FALSE(IsAppEventPending(PendingAppEvent::AdBannerActionFinished));
    EXPECT_FALSE(IsAppEventPending(PendingAppEvent::DisplaysUpdated));
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(PlayerBridgesTest, OrientationSurfaceAndSettingsBridgesReadTheScreenState)
{
    ScreenManager& screen = ScreenManagerInstance();
    // Bits 1 and 4 end up enabled, together 5. A query is true when it shares a bit with them: 10
    // shares none, while 15 does although it also asks for disabled ones.
    screen.EnableOrientation(ScreenManager::kLandscapeLeftMask | ScreenManager::kPortraitMask, true);
    struct Case {
        int mask;
        bool enabled;
    };
    for (const Case& c : {Case{1, true}, Case{4, true}, Case{2, false}, Case{8, false}, Case{10, false}, Case{15, true},
                          Case{0, false}})
        EXPECT_EQ(PlayerApi::IsOrientationEnabled(c.mask), c.enabled) << c.mask;

    screen.RequestOrientation(ScreenManager::kLandscapeRight);
    EXPECT_EQ(PlayerApi::RequestedOrientation(), ScreenManager::kLandscapeRight);

    // The reported orientation follows the host's call, even though landscape right was requested
    // just before.
    PlayerApi::SurfaceSizeChanged(2048, 1536, ScreenManager::kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 2048);
    EXPECT_EQ(screen.GetHeight(), 1536);
    EXPECT_EQ(screen.GetScreenOrientation(), ScreenManager::kLandscapeLeft);
}

TEST(PlayerBridges, MotionReadingsAreKeptAndSamplesArriveFromAnyThreadInOrder)
{
    // Each setter gets different numbers, so a value stored in the wrong reading would show up.
    PlayerApi::SetGyroRotationRate(1, 2, 3);
    PlayerApi::SetRotationRateUnbiased(4, 5, 6);
    PlayerApi::SetGravity(0, -1, 0);
    PlayerApi::SetUserAcceleration(0.5f, 0, 0);
    PlayerApi::SetAttitude(0, 0, 0.6f, 0.8f);
    const DeviceMotionReadings& readings = GetDeviceMotionReadings();
    EXPECT_EQ(readings.GetGyroRotationRate().z, 3.0f);
    EXPECT_EQ(readings.GetRotationRateUnbiased().x, 4.0f);
    EXPECT_EQ(readings.GetGravity().y, -1.0f);
    EXPECT_EQ(readings.GetUserAcceleration().x, 0.5f);
    EXPECT_EQ(readings.GetAttitude().w, 0.8f);
    EXPECT_FALSE(PlayerApi::IsGyroAvailable());

    constexpr int kSamples = 50;
    std::thread sensorQueue([] {
        for (int i = 0; i < kSamples; ++i)
            PlayerApi::AddAccelerationSample(static_cast<float>(i), 0, -1, 1.0 + i * 0.01);
    });
    // Joining first makes the samples visible to this thread and complete before they are counted.
    sensorQueue.join();
    const auto samples = GetDeviceMotionReadings().GetAccelerationSamples();
    // The exact count requires that no earlier test in the process left samples unpolled.
    ASSERT_EQ(samples.size(), static_cast<size_t>(kSamples));
    for (int i = 0; i < kSamples; ++i)
        ASSERT_EQ(samples[static_cast<size_t>(i)].acceleration.x, static_cast<float>(i));
    // The last sample has i = 49, so the latest acceleration is (49, 0, -1).
    EXPECT_EQ(GetDeviceMotionReadings().GetLastAcceleration(), Vector3f(kSamples - 1, 0, -1));
}

TEST(PlayerBridges, KeyCodeFromNameIsExactAndZeroForAnythingElse)
{
    // Names resolve through these tables, so they have to be built before the first lookup and are
    // taken down again afterwards.
    BuildKeyNameTables();
    struct Case {
        const char* name;
        int code;
    };
    // The match is exact: a capital letter or a trailing blank already gives 0, as does a null
    // name.
    for (const Case& c : {Case{"space", 32}, Case{"a", 97}, Case{"joystick 1 button 0", 350}, Case{"Space", 0},
                          Case{"space ", 0}, Case{"", 0}, Case{nullptr, 0}})
        EXPECT_EQ(PlayerApi::KeyCodeFromName(c.name), c.code) << (c.name == nullptr ? "(null)" : c.name);
    DestroyKeyNameTables();
}

TEST(PlayerBridges, ViewTouchModeMovesTheViewBetweenTheTwoSets)
{
    int view = 0;
    const TouchViewSets& sets = GetTouchViewSets();
    struct Step {
        int mode;
        bool own;
        bool ignored;
    };
    // Mode 1 puts the view in the own-coordinates set, 0 in the ignored set, and another value
    // such as 7 in neither. Each change also has to remove the view from its former set, which the
    // sequence 1, 0, 1 checks.
    for (const Step& step : {Step{1, true, false}, Step{0, false, true}, Step{1, true, false}, Step{7, false, false},
                             Step{0, false, true}}) {
        PlayerApi::SetViewTouchMode(&view, step.mode);
        EXPECT_EQ(sets.UsesOwnCoordinates(&view), step.own) << step.mode;
        EXPECT_EQ(sets.IsIgnored(&view), step.ignored) << step.mode;
    }
    // The last step left the view ignored, so the reset has a real entry to remove.
    PlayerApi::ResetViewTouchMode(&view);
    EXPECT_FALSE(sets.UsesOwnCoordinates(&view) || sets.IsIgnored(&view));
}

TEST_F(PlayerBridgesTest, VendorIdentifierIsOneVersion4UuidForTheProcess)
{
    const CoreString first = PlayerApi::VendorIdentifier();
    ASSERT_EQ(first.size(), 36u);
    // The hyphens split the 36 characters into groups of 8, 4, 4, 4 and 12.
    for (size_t i : {8u, 13u, 18u, 23u})
        EXPECT_EQ(first[i], '-');
    // Index 14 holds the version digit and index 19 the variant, whose top bits 10 allow just 8,
    // 9, A or B.
    EXPECT_EQ(first[14], '4');
    EXPECT_NE(CoreString("89AB").find(first[19]), CoreString::npos);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF-"), CoreString::npos);
    // A second call must return the stored value and not generate a new one.
    EXPECT_EQ(PlayerApi::VendorIdentifier(), first);
    EXPECT_EQ(PlayerApi::AdvertisingIdentifier(), "");
    EXPECT_EQ(PlayerApi::DisplaySurfaceForCamera(1), nullptr);
    EXPECT_EQ(PlayerApi::ActivateDisplaySurface(1), nullptr);
}

}  // namespace
