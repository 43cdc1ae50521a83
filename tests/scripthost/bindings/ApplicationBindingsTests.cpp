// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/SystemLanguage.h"
#include "Platform/UIKit/URLOpener.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/UserAuthorization.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerHost.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Application.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::Application;

// Drives the script-facing Application class through its static methods and checks what arrives on
// the engine side: manager slots, the player host, the console, the authorization state and the
// URL opener. The fixture starts the script bindings before a test body runs and empties the
// shared list to which the log handlers append. Several receivers are installed through globals,
// so a test that installs a local host or a log handler takes it out again before it returns.
std::string Utf8(ScriptString* text) { return ScriptStringToUtf8(text); }

// The handlers become script delegates made from plain function pointers and cannot capture
// anything, so what they record has to sit where a free function can reach it. The list is built
// on first use.
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

// A script log handler: "<type>:<message>".
void Handler(ScriptString* condition, ScriptString* /*stackTrace*/, int32_t type)
{
    // The type number comes first, so one string checks both severity and text: an entry "first"
    // of type 3 is stored as "3:first".
    Received().push_back(std::to_string(type) + ":" + Utf8(condition));
}

// Keeps the frame rates in order of arrival and unaltered, so a value that was clamped or dropped
// on the way would show in the comparison.
struct RecordingHost : PlayerHost {
    std::vector<int> rates;
    void FramerateChange(int framesPerSecond) override { rates.push_back(framesPerSecond); }
};

class ApplicationBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        // The list is a function-local static that outlives the fixture object; without this,
        // entries from an earlier test in the same process would lead the next one's.
        Received().clear();
    }
};

}  // namespace

TEST_F(ApplicationBindings, ThePlayerDescribesItselfAndItsFolders)
{
    EXPECT_TRUE(Application::get_isPlaying());
    EXPECT_FALSE(Application::get_isEditor());
    // Code 8 is also in the list of mobile codes that a later test expects, which agrees with the
    // mobile check that follows.
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_TRUE(Application::get_runsOnMobilePlatform());
    EXPECT_FALSE(Application::get_isWebPlayer());
    EXPECT_EQ(Utf8(Application::get_orvaneVersion()), EngineVersionString());

    // The three folders are set explicitly so the expectations do not depend on the machine. The
    // data path is the bundle folder with "/Data" appended, while the other two come back exactly
    // as set.
    SetApplicationBundleFolder("/apps/Racer");
    SetDocumentsFolder("/home/driver/Documents");
    SetCachesFolder("/home/driver/Library/Caches");
    EXPECT_EQ(Utf8(Application::get_dataPath()), "/apps/Racer/Data");
    EXPECT_EQ(Utf8(Application::get_persistentDataPath()), "/home/driver/Documents");
    EXPECT_EQ(Utf8(Application::get_temporaryCachePath()), "/home/driver/Library/Caches");
}

TEST_F(ApplicationBindings, QuitAndTargetFrameRateReachTheirReceivers)
{
    auto* input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
    // Quit is observed as a flag on the input manager in this slot, so the manager has to be in
    // place before the call.
    SetManagerSlot(kInputManagerSlot, input);
    Application::Quit();
    EXPECT_TRUE(input->GetQuitRequested());

    // The host receives the value as set.
    RecordingHost host;
    SetPlayerHost(&host);
    Application::set_targetFrameRate(120);
    Application::set_targetFrameRate(-5);
    // The host lives on this test's stack, so its pointer is withdrawn before the function
    // returns; otherwise a later rate change would call into a dead object.
    SetPlayerHost(nullptr);
    EXPECT_EQ(host.rates, (std::vector<int>{120, -5}));
}

// A second handler: "again:<message>".
void Again(ScriptString* condition, ScriptString* /*stackTrace*/, int32_t /*type*/)
{
    // Leaves out the type and adds its own prefix, so its entries can be told from those of the
    // first handler when both run for one message.
    Received().push_back("again:" + Utf8(condition));
}

TEST_F(ApplicationBindings, ALogHandlerReceivesEntriesUntilRemoved)
{
    ConsoleCapture console;
    // No local variable keeps the new delegate. The collection that follows would take it away if
    // registering did not keep it reachable, and "first" would then not arrive.
    Application::RegisterLogHandler(Application::LogHandler::New(&Handler));
    // The handler is held where the collector finds it.
    ScriptRuntime::Get().Collect();
    LogString("first");
    WarningString("second");
    // Without a script manager (start-up, shutdown) entries are not forwarded.
    GameManager* manager = &ScriptingManagerInstance();
    SetManagerSlot(kScriptingManagerSlot, nullptr);
    LogString("unmanaged");
    // The same manager goes back into its slot, so the silence after the next call is due to the
    // removed handler and not to an absent manager.
    SetManagerSlot(kScriptingManagerSlot, manager);
    Application::RegisterLogHandler(nullptr);
    LogString("third");
    // With no handler registered, even a direct call to the forwarding entry point records nothing
    // and does not raise.
    Application::CallLogCallback(ScriptApi::NewStringUtf8("direct"), ScriptApi::NewStringUtf8(""), 3);
    // A plain log arrives as type 3 and a warning as type 2. "unmanaged", "third" and "direct" are
    // all absent.
    EXPECT_EQ(Received(), (std::vector<std::string>{"3:first", "2:second"}));
    // Only forwarding to scripts stops without the manager; the entry itself still reaches the
    // console, once.
    EXPECT_EQ(ConsoleCapture::Count("unmanaged"), 1u);

    // A combined handler runs its delegates in the order combined.
    Application::RegisterLogHandler(static_cast<Application::LogHandler*>(ScriptDelegate::Combine(
        Application::LogHandler::New(&Handler), Application::LogHandler::New(&Again))));
    LogString("fourth");
    Application::RegisterLogHandler(nullptr);
    // The list was not cleared in between, so the two earlier entries still lead. The single
    // "fourth" entry adds two strings, one for each combined delegate.
    EXPECT_EQ(Received(), (std::vector<std::string>{"3:first", "2:second", "3:fourth", "again:fourth"}));
}

TEST_F(ApplicationBindings, LevelsComeFromTheBuildSettings)
{
    auto* settings = CreateSceneObject<BuildSettings>(ClassIDs::BuildSettings);
    settings->SetScenes({"Assets/Track.scene", "Assets/Garage.scene"});
    SetManagerSlot(kBuildSettingsSlot, settings);
    EXPECT_EQ(Application::get_levelCount(), 2);
    // Nothing has been loaded yet, which reads as index -1 and an empty name although the settings
    // hold two scenes.
    EXPECT_EQ(Application::get_loadedLevel(), -1);
    EXPECT_EQ(Utf8(Application::get_loadedLevelName()), "");

    ConsoleCapture console;
    EXPECT_EQ(Application::LoadLevelAsync(ScriptApi::NewStringUtf8("Moon")), nullptr);
    // With a null name the index selects the level. Two scenes give the valid indices 0 and 1, so
    // 7 is out of range and no operation is returned.
    EXPECT_EQ(Application::LoadLevelAsync(nullptr, 7, false, false), nullptr);
    Application::LoadLevelImmediate(ScriptApi::NewStringUtf8("Moon"));
    Application::LoadLevelImmediate(9);
    // Two matches: one from the asynchronous call and one from the immediate call. A request by
    // name carries index -1 in the message.
    EXPECT_EQ(ConsoleCapture::Count("Level 'Moon' (-1) couldn't be loaded because it has not been added to the build "
                                    "settings."),
              2u)
        << ConsoleCapture::Text();
    // A request by index shows an empty name instead, so this text matches only the immediate load
    // of 9.
    EXPECT_EQ(ConsoleCapture::Count("Level '' (9) couldn't be loaded"), 1u) << ConsoleCapture::Text();
}

TEST_F(ApplicationBindings, ExternalScriptsEndWithASemicolonBeforeTheyAreLogged)
{
    struct Case {
        const char* script;
        const char* logged;
    };
    // The three cases are a missing semicolon that is added, a present one that is kept, and an
    // empty script that stays empty: there the line ends directly after the prefix.
    const Case cases[] = {{"a()", "External Call: a();"}, {"a();", "External Call: a();"}, {"", "External Call: \n"}};
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        Application::EvaluateExternalScript(ScriptApi::NewStringUtf8(c.script));
        EXPECT_NE(ConsoleCapture::Text().find(c.logged), std::string::npos) << c.script << ": " << ConsoleCapture::Text();
        EXPECT_EQ(ConsoleCapture::Text().find(";;"), std::string::npos) << c.script;
    }
    // A null string raises and is not treated like the empty script above.
    EXPECT_EQ(RaisedBy([] { Application::EvaluateExternalScript(nullptr); }), "System.NullReferenceException:");
}

// The platform code the engine answers, set by the test.
int32_t g_ApplicationTestPlatformCode = 0;
// Registered as a raw function pointer, so the code it answers has to come from a global that the
// loop changes between calls.
int32_t ApplicationTestPlatformCode() { return g_ApplicationTestPlatformCode; }

TEST_F(ApplicationBindings, OnlyTheMobilePlatformCodesRunOnAMobilePlatform)
{
    // Before the first call: the platform code's engine call is resolved once.
    RegisterScriptCallable("OrvaneEngine.Application::get_platform",
                           reinterpret_cast<ScriptCallableFunction>(&ApplicationTestPlatformCode));
    std::vector<int32_t> mobile;
    // Runs from below zero to well past 23, the highest code expected, so codes wrongly accepted
    // next to or between the mobile ones would show up in the list.
    for (int32_t code = -1; code <= 40; ++code)
    {
        g_ApplicationTestPlatformCode = code;
        if (Application::get_runsOnMobilePlatform())
            mobile.push_back(code);
    }
    EXPECT_EQ(mobile, (std::vector<int32_t>{8, 11, 21, 22, 23}));
}

TEST_F(ApplicationBindings, ReplyingGrantsTheRequestedModeOnlyWhenGranted)
{
    // A reference to the engine's own state, so the test can set up a pending request directly and
    // see what the reply does to it.
    UserAuthorizationState& state = GetUserAuthorizationState();
    state.grantedModes = 1;
    state.pendingMode = 2;
    EXPECT_EQ(Application::GetUserAuthorizationRequestMode(), 2);
    Application::ReplyToUserAuthorizationRequest(false);
    // A refusal leaves the granted modes alone but still ends the request: the pending mode reads
    // 0 afterwards.
    EXPECT_EQ(state.grantedModes, 1);
    EXPECT_EQ(Application::GetUserAuthorizationRequestMode_Internal(), 0);

    state.pendingMode = 2;
    Application::ReplyToUserAuthorizationRequest(true);
    // Mode 2 joins mode 1, which was granted before, giving 3; a reply that replaced the old grant
    // would leave 2.
    EXPECT_EQ(state.grantedModes, 3);
    EXPECT_EQ(state.pendingMode, 0);
}

TEST_F(ApplicationBindings, TheSystemLanguageIsThatOfTheProcessLocale)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied into a string at once, because setenv may invalidate the pointer that getenv
    // returned.
    const std::string previous = saved != nullptr ? saved : "";
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    EXPECT_EQ(Application::get_systemLanguage(), OrvaneEngine::SystemLanguage::Portuguese);
    setenv("LC_ALL", "xx_XX", 1);
    // Reading the environment directly sees the new locale and finds no language for it, while the
    // property keeps the answer it gave first.
    EXPECT_EQ(LanguageFromEnvironment(), static_cast<int>(OrvaneEngine::SystemLanguage::Unknown));
    EXPECT_EQ(Application::get_systemLanguage(), OrvaneEngine::SystemLanguage::Portuguese);  // asked once
    // A variable that was unset differs from one set to empty, so the null pointer and not the
    // copied string decides how to restore it.
    if (saved != nullptr)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST_F(ApplicationBindings, OpenURLRecordsOnlyTextsThatAreURLs)
{
    Application::OpenURL(ScriptApi::NewStringUtf8("https://orvane.example/tracks?id=3"));
    Application::OpenURL(ScriptApi::NewStringUtf8("not a url"));
    // The text that is no URL is dropped without raising, which leaves a single entry.
    EXPECT_EQ(GetURLOpener().GetOpenedURLs(), std::vector<std::string>{"https://orvane.example/tracks?id=3"});
}
