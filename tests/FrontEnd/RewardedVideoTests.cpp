// orvane-test: game-scripts
// Rewarded videos through an installed video service: the game id by store
// platform, the callback of each result, menu input and music around a
// showing, unknown results, a missing UI manager, and the device without
// the service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioToolkit/ControllerSceneSupport.h"
#include "ConsoleCapture.h"
#include "FrontEnd/FakeVideoAdService.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Runtime/player/ScreenManager.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RewardedVideo.h"
#include "Scripts/FrontEnd/SaveData.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "Scripts/FrontEnd/StorePlatform.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace RewardedVideoTests {

using ControllerSceneSupport::Add;
using ControllerSceneSupport::Text;
using FakeVideoAdServiceSupport::FakeVideoAdService;
using FrontEnd::RewardedVideo;
using FrontEnd::ShowResult;
using FrontEnd::SoundManager;
using AudioToolkit::AudioController;
using Callback = RewardedVideo::Callback;
namespace OE = OrvaneEngine;

// What the callbacks heard, in order.
std::vector<std::string>& Heard()
{
    // Callback::New takes plain function pointers that can capture nothing, so the handlers report
    // into this one static list. It outlives a test, which is why SetUp clears it.
    static std::vector<std::string> heard;
    return heard;
}
void Finished() { Heard().push_back("finished"); }
void Skipped() { Heard().push_back("skipped"); }
void Failed() { Heard().push_back("failed"); }
void Raises()
{
    // Raises a script exception out of the callback; the test that uses it expects it to arrive at
    // the caller of Finish as a ScriptException.
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "IndexOutOfRangeException", "no such level");
}

class RewardedVideoGlue : public ControllerSceneSupport::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        CreateScreenManager();
        Heard().clear();
        // The controller gets the music category and its item under the names SoundManager uses,
        // so that MusicPlaying has an item to find once the music is restarted.
        Controller({Category(SoundManager::kMusicCategory, {Item(SoundManager::kMusicItem)})});
        FrontEnd::ProgressStore::GetSaveData()->musicVolume = 1.0f;
        service = std::make_shared<FakeVideoAdService>();
        // Installed before any component wakes or any video is shown, as both go to the installed
        // service. The fixture keeps its own reference to steer the fake and read its records.
        FrontEnd::InstallVideoAdService(service);
        OE::GameObject* eye = OE::GameObject::New(Text("Eye"));
        eye->AddComponent<OE::Camera>();
        events = static_cast<Pelk::UICamera*>(eye->AddComponent(TypeOf<Pelk::UICamera>()));
        // InputOn reads this enabled flag, so it is set here to give the tests a known starting
        // state: input on.
        events->set_enabled(true);
        ui = Add<FrontEnd::GameUIManager>(OE::GameObject::New(Text("UI")));
        // This link is how a switch of the manager's input reaches the event camera the tests look
        // at.
        ui->uiCamera = events;
    }
    void TearDown() override
    {
        // The installed service is global state; taking it out here keeps a later test from
        // reporting to this test's fake.
        FrontEnd::InstallVideoAdService(nullptr);
        ReleaseScreenManager();
        ControllerScene::TearDown();
    }

    // The component placed in the scene with the ids, started.
    RewardedVideo* Placed()
    {
        // The object stays inactive while the fields are filled in. Activating it wakes the
        // component, which passes an id to the service at once, so an id set afterwards would come
        // too late.
        OE::GameObject* go = OE::GameObject::New(Text("Video"));
        go->SetActive(false);
        auto* video = Add<RewardedVideo>(go);
        video->testMode = true;
        video->gameId = Text("store-any");
        video->gameIdPlatform0 = Text("store-0");
        video->gameIdPlatform1 = Text("store-1");
        go->SetActive(true);
        return video;
    }
    static Callback* On(void (*handler)()) { return Callback::New(handler); }
    // Hands over a different callback for each result, so Heard tells which of the three ran.
    static void ShowAll() { RewardedVideo::Show(On(&Finished), On(&Skipped), On(&Failed)); }
    bool InputOn() { return events->get_enabled(); }
    static bool MusicPlaying() { return AudioController::IsPlaying(Text(SoundManager::kMusicItem)); }
    static void StopMusic() { AudioController::StopMusic(); }

    FrontEndTestSupport::TemporaryDocuments documents{"rewarded-video"};
    std::shared_ptr<FakeVideoAdService> service;
    Pelk::UICamera* events = nullptr;
    FrontEnd::GameUIManager* ui = nullptr;
};

TEST_F(RewardedVideoGlue, EachStorePlatformHasItsGameId)
{
    RewardedVideo* video = Placed();
    struct Row {
        int32_t platform;
        const char* id;
    };
    // Platforms 0 and 1 have ids of their own. The other numbers tried, including -1 and 8, fall
    // back to the general gameId and do not raise.
    for (const Row row : {Row{0, "store-0"}, Row{1, "store-1"}, Row{2, "store-any"}, Row{3, "store-any"},
                          Row{-1, "store-any"}, Row{8, "store-any"}}) {
        SCOPED_TRACE(row.platform);
        EXPECT_EQ(ScriptString::ToUtf8(video->GameIdFor(row.platform)), row.id);
    }
}

TEST_F(RewardedVideoGlue, StartSwitchesTheOptionOffThenInitialisesOnceWithTheBuildsId)
{
    RewardedVideo* video = Placed();
    // The store platform is fixed at build time, so the expected id is worked out from the same
    // constant and the test holds for any build.
    const std::string id = FrontEnd::kStorePlatform == 0   ? "store-0"
                           : FrontEnd::kStorePlatform == 1 ? "store-1"
                                                           : "store-any";
    // The order matters here: the option goes off before the service is initialised. The word
    // "test" at the end comes from testMode, which Placed switches on.
    EXPECT_EQ(service->calls, (std::vector<std::string>{"option off", "initialise " + id + " test"}))
        << "on waking, before any show";
    // Start has already run through the activation in Placed; a second call by hand must leave the
    // two recorded calls as they are.
    video->Start();
    EXPECT_EQ(service->calls.size(), 2u) << "once per instance";
}

TEST_F(RewardedVideoGlue, AnUnsupportedServiceIsNotInitialised)
{
    // Set before Placed, because waking the component is what would initialise the service. Not
    // even the option call may be recorded.
    service->supported = false;
    Placed();
    EXPECT_TRUE(service->calls.empty());
}

TEST_F(RewardedVideoGlue, EachResultRunsOnlyItsCallbackThenInputAndMusicReturn)
{
    struct Row {
        ShowResult result;
        const char* heard;
        const char* logged;
    };
    for (const Row row : {Row{ShowResult::Finished, "finished", "Finished"},
                          Row{ShowResult::Skipped, "skipped", "Skipped"}, Row{ShowResult::Failed, "failed", "Failed"}}) {
        SCOPED_TRACE(row.heard);
        // Both are reset for each row: an old entry would spoil the comparison of Heard, and music
        // still playing from the row before would hide a missing restart.
        Heard().clear();
        StopMusic();
        ShowAll();
        // An assertion that ends the test, because back() on an empty vector is undefined.
        ASSERT_EQ(service->shown.size() > 0, true);
        EXPECT_TRUE(service->shown.back().pause) << "the service pauses the game";
        EXPECT_FALSE(InputOn()) << "off while the video plays";
        EXPECT_TRUE(Heard().empty());
        ConsoleCapture console;
        // The fake reports the result only now, so everything checked above describes the time
        // while the video is still playing.
        service->Finish(row.result);
        EXPECT_EQ(Heard(), std::vector<std::string>{row.heard});
        EXPECT_TRUE(InputOn());
        EXPECT_TRUE(MusicPlaying());
        // The log line is a fixed prefix followed by the result's name, for example the prefix and
        // then "Skipped".
        EXPECT_EQ(ConsoleCapture::Count(std::string(RewardedVideo::kResultLog) + row.logged), 1u);
    }
}

TEST_F(RewardedVideoGlue, WithoutCallbacksAFinishedVideoStillLogsRestoresInputAndRestartsTheMusic)
{
    // All three callbacks may be null; the log, the input and the music do not depend on them.
    RewardedVideo::Show(nullptr, nullptr, nullptr);
    EXPECT_FALSE(InputOn());
    ConsoleCapture console;
    service->Finish(ShowResult::Finished);
    EXPECT_EQ(ConsoleCapture::Count(RewardedVideo::kResultLog), 1u);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(MusicPlaying());
    EXPECT_NE(SoundManager::get_Instance(), nullptr);
}

TEST_F(RewardedVideoGlue, NoVideoReadyLeavesInputOnAndRunsNothing)
{
    service->ready = false;
    EXPECT_FALSE(RewardedVideo::IsReady());
    ShowAll();
    // The show is refused before it reaches the service. Input must stay on in that case, since no
    // result would ever come to switch it back.
    EXPECT_TRUE(service->shown.empty());
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(Heard().empty());
    service->ready = true;
    EXPECT_TRUE(RewardedVideo::IsReady());
}

TEST_F(RewardedVideoGlue, AnUnknownResultWarnsRunsNoCallbackAndRestoresInputAndMusic)
{
    ShowAll();
    ConsoleCapture console;
    // 7 lies outside the three named results. The number itself ends the warning, so an unexpected
    // value can be read from the log.
    service->Finish(static_cast<ShowResult>(7));
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(ConsoleCapture::Count(std::string(RewardedVideo::kUnknownResult) + "7"), 1u);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(MusicPlaying());
}

TEST_F(RewardedVideoGlue, ACallbackThatRaisesStillLeavesInputAndMusicRestored)
{
    RewardedVideo::Show(On(&Raises), nullptr, nullptr);
    // The exception passes through Finish to its caller and is not swallowed, yet input and music
    // are back by the time it arrives.
    EXPECT_THROW(service->Finish(ShowResult::Finished), ScriptException);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(MusicPlaying());
}

TEST_F(RewardedVideoGlue, ASecondReportOfOneShowingRunsNothing)
{
    ShowAll();
    service->Finish(ShowResult::Finished);
    // Input is switched off by hand between the two reports. If the second were handled like the
    // first, it would switch input on again and add another "finished".
    ui->SetInputEnabled(false);
    service->Finish(ShowResult::Finished);
    EXPECT_EQ(Heard(), std::vector<std::string>{"finished"});
    EXPECT_FALSE(InputOn()) << "the request was answered already";
}

TEST_F(RewardedVideoGlue, WithoutAUIManagerTheVideoStillPlaysAndEndsWithAWarning)
{
    // Destroys the whole UI object, so ui must not be used after this line.
    OE::Object::DestroyImmediate(ui->get_gameObject());
    ConsoleCapture console;
    ShowAll();
    ASSERT_EQ(service->shown.size(), 1u);
    service->Finish(ShowResult::Finished);
    EXPECT_EQ(Heard(), std::vector<std::string>{"finished"});
    // The capture began before the show, so it holds both warnings: one for switching input off
    // and one for switching it back on.
    EXPECT_EQ(ConsoleCapture::Count(RewardedVideo::kNoUIManager), 2u) << "at the show and at its end";
    EXPECT_TRUE(MusicPlaying());
}

TEST_F(RewardedVideoGlue, OnTheDeviceWithoutTheServiceNothingRuns)
{
    // Replaces the fake from SetUp with nothing before the component wakes, so that waking, asking
    // and showing all meet a missing service.
    FrontEnd::InstallVideoAdService(nullptr);
    ConsoleCapture console;
    Placed();
    EXPECT_FALSE(RewardedVideo::IsReady());
    // With no service there is no result to wait for, so the show must not switch input off or run
    // a callback.
    ShowAll();
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(ConsoleCapture::Text(), "") << "silently";
}

}  // namespace RewardedVideoTests
