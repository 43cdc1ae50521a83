/*
 * Exercises how the player handles pause, focus, graphics levels, graphics start-up, quitting and
 * final clean-up. The shared fixture starts the scene runtime and registers handlers that turn
 * pause and focus messages into text in a common event log, which the tests compare with the
 * expected sequence. Build settings stay unloaded until a test asks for them. Quitting ends the
 * process, so that test runs in a child process and reports through stderr instead of the log.
 */
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/PlayerRuntime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "scene/GameObjectTestSupport.h"
#include "sound/RecordingAudio.h"

namespace {

// Declared ahead because SetUp registers it, while its body follows in a later block of the same
// unnamed namespace.
void AnnounceQuit(Object* receiver, int32_t messageIndex, MessagePayload& payload);

// The recording component writes the pause and focus messages it receives.
void RecordApplicationMessage(Object* /*receiver*/, int32_t messageIndex, MessagePayload& payload)
{
    const char* name = MessageRegistryInstance()->GetMessageName(messageIndex);
    EventLog().push_back(std::string(name) + "(" + (payload.value.intValue != 0 ? "true" : "false") + ")");
}

class PlayerRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime([] {
            RegisterMessageHandler(RecordingComponent::kClassID, kOnApplicationPause, &RecordApplicationMessage, kPayloadBool);
            RegisterMessageHandler(RecordingComponent::kClassID, kOnApplicationFocus, &RecordApplicationMessage, kPayloadBool);
            RegisterMessageHandler(RecordingComponent::kClassID, kOnApplicationQuit, &AnnounceQuit, 0);
        });
        InitializeManagerClassIDs();
        CreateScreenManager();
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        MakeGameObject("Listener");
        // Cleared last, so that nothing logged while the scene was being set up counts in a test.
        EventLog().clear();
    }
    void TearDown() override { ReleaseScreenManager(); }

    // Kept out of SetUp because pause and focus changes are dropped while this slot is empty;
    // tests that expect messages call it first.
    void LoadBuildSettings()
    {
        SetManagerSlot(kBuildSettingsSlot, CreateSceneObject<BuildSettings>(ClassIDs::BuildSettings));
    }
};

// Covers the nine pairs of states 0, 1 and 2. Entering 2 from another state sends true, and
// reaching 0 from 1 or 2 sends false. Going from 0 to 1 is stored silently, while 2 to 1 is
// refused and the state stays 2.
TEST_F(PlayerRuntimeTest, PauseTransitionsFollowTheirTable)
{
    LoadBuildSettings();
    struct Transition {
        int32_t from;
        int32_t to;
        int32_t stored;
        const char* message;  // null: nothing is sent
    };
    const Transition table[] = {
        {0, 0, 0, nullptr}, {0, 1, 1, nullptr}, {0, 2, 2, "OnApplicationPause(true)"},
        {1, 0, 0, "OnApplicationPause(false)"}, {1, 1, 1, nullptr}, {1, 2, 2, "OnApplicationPause(true)"},
        {2, 0, 0, "OnApplicationPause(false)"}, {2, 1, 2, nullptr}, {2, 2, 2, nullptr},
    };
    for (const Transition& t : table) {
        SCOPED_TRACE(std::to_string(t.from) + " -> " + std::to_string(t.to));
        // Reach the starting state through a path the table allows.
        SetPlayerPause(t.from == 1 ? 0 : t.from);
        // State 1 cannot be entered from 2, where an earlier row may have ended, so a start at 1
        // goes 2, 0, 1. For the other starts the call above has already arrived and this one
        // changes nothing.
        SetPlayerPause(t.from);
        ASSERT_EQ(GetPlayerPause(), t.from);
        EventLog().clear();
        SetPlayerPause(t.to);
        EXPECT_EQ(GetPlayerPause(), t.stored);
        EXPECT_EQ(EventLog(), t.message == nullptr ? std::vector<std::string>{} : std::vector<std::string>{t.message});
    }
    EXPECT_FALSE(ScreenManagerInstance().GetAllowCursorLock());  // pausing forbids cursor locking
}

// Going 0 to 1 pauses the audio although it sends no message to objects, and 1 to 2 pauses it
// again; 2 to 0 resumes it.
TEST_F(PlayerRuntimeTest, AudioPausesForEveryPauseStateButRunning)
{
    LoadBuildSettings();
    std::vector<std::string> calls;
    RecordingAudio audio(calls);
    IAudio* registered = AudioInterface();
    SetAudioInterface(&audio);
    SetPlayerPause(1);
    SetPlayerPause(2);
    SetPlayerPause(2);  // no change: no call
    SetPlayerPause(0);
    SetAudioInterface(nullptr);
    SetPlayerPause(2);  // without an audio interface the pause skips audio
    // Puts back the interface found at the start, because the recorder dies with this test.
    SetAudioInterface(registered);
    EXPECT_EQ(calls, (std::vector<std::string>{"audio pause", "audio pause", "audio resume"}));
    EXPECT_EQ(GetPlayerPause(), 2);
}

TEST_F(PlayerRuntimeTest, PauseAndFocusBeforeTheBuildSettingsAreDropped)
{
    SetPlayerPause(2);
    SetPlayerFocus(true);
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(PlayerRuntimeTest, FocusIsAnnouncedForCurrentData)
{
    LoadBuildSettings();
    SetPlayerFocus(false);
    SetPlayerFocus(true);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"OnApplicationFocus(false)", "OnApplicationFocus(true)"}));
}

// A target of 3 acts as an upper limit: 2 and 3 pass, 4 does not. With -1 all three levels pass.
TEST_F(PlayerRuntimeTest, GraphicsApiLevelsFollowTheTargetSetting)
{
    auto* settings = CreateSceneObject<PlayerSettings>(ClassIDs::PlayerSettings);
    SetManagerSlot(kPlayerSettingsSlot, settings);
    settings->targetIOSGraphics = 3;
    EXPECT_FALSE(PlayerApi::GraphicsApiAllowed(4));
    EXPECT_TRUE(PlayerApi::GraphicsApiAllowed(3));
    EXPECT_TRUE(PlayerApi::GraphicsApiAllowed(2));
    settings->targetIOSGraphics = -1;
    for (int level : {2, 3, 4})
        EXPECT_TRUE(PlayerApi::GraphicsApiAllowed(level)) << level;
}

}  // namespace

namespace {

// Both calls return true, but the version line is printed once, which shows that the second call
// does not repeat the start-up.
TEST_F(PlayerRuntimeTest, GraphicsHalfOfTheEngineStartsOnce)
{
    PathNamePersistentManager persistentManager;
    // The global pointer refers to a local object, so it is cleared again before that object goes
    // out of scope.
    SetPersistentManagerInstance(&persistentManager);
    ConsoleCapture capture;
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(ConsoleCapture::Count(std::string("Initialize engine version: ") + EngineVersionString() + "\n"), 1u);
    // The render settings' graphics start-up made the built-in textures.
    EXPECT_NE(BuiltinWhiteTexture(), nullptr);
    EXPECT_NE(DefaultTextureIDForDimension(2), kNoTextureID);
    CleanupBuiltinTextures();
    DestroyJobScheduler();
    SetPersistentManagerInstance(nullptr);
}

}  // namespace

namespace {

void AnnounceQuit(Object* /*receiver*/, int32_t /*messageIndex*/, MessagePayload& /*payload*/)
{
    std::fprintf(stderr, "quit announced\n");
}

// Runs as a delayed call inside a frame and only raises the quit flag, which the loop acts on
// later. It prints to stderr because the parent of a death test can match that stream but cannot
// see the child's event log.
void QuitFromTheGame(Object* /*object*/, void* /*userData*/)
{
    static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot))->SetQuitRequested(true);
    std::fprintf(stderr, "quit requested\n");
}

using PlayerQuitDeathTest = PlayerRuntimeTest;

// If RunLoop returned, the child would exit with 3 and fail the status check. The pattern also
// fixes the order: the request must be printed before the announcement, with any output allowed
// between them.
TEST_F(PlayerQuitDeathTest, QuitDuringAFrameFinishesTheFrameThenEndsTheProcessWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CreateGfxDeviceForRenderer(3);
            SetManagerSlot(kPlayerSettingsSlot, CreateSceneObject<PlayerSettings>(ClassIDs::PlayerSettings));
            SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
            SetManagerSlot(kDelayedCallManagerSlot,
                           CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
            Object* target = MakeGameObject("Quitter");
            DelayedCallManagerInstance().ScheduleCall(&QuitFromTheGame, target->GetInstanceID(), nullptr, nullptr,
                                                      kDelayedCallUpdate, 0.0f, 0.0f);
            PlayerApi::RunLoop();
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "quit requested\n(.|\n)*quit announced\n");
}

}  // namespace

// The first texture is still given out when the second is requested with the same arguments, so
// the pool holds one texture in use and one free when the clean-up runs.
TEST_F(PlayerRuntimeTest, DestroyingEveryObjectTakesThePooledRenderTextures)
{
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *CurrentTempRenderTexturePool();
    // Ids are kept for the final checks because the texture pointers are dead after the clean-up.
    const InstanceID given = pool.GetTemporary(16, 16, 0, 0, 0, 1, 1)->GetInstanceID();
    RenderTexture* released = pool.GetTemporary(16, 16, 0, 0, 0, 1, 1);
    const InstanceID free = released->GetInstanceID();
    pool.Release(released);
    CleanupEngineObjects();
    EXPECT_EQ(pool.GetGivenOutCount() + pool.GetFreeCount(), 0);
    EXPECT_EQ(Object::FindInstanceID(given), nullptr);
    EXPECT_EQ(Object::FindInstanceID(free), nullptr);
    DestroyTempRenderTexturePool();
    EXPECT_EQ(CurrentTempRenderTexturePool(), nullptr);
}
