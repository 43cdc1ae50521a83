// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::Debug;

// One log entry as the hook saw it. The texts are copied, so they stay readable after the hook
// returns.
struct Entry {
    std::string message;
    int mode;
    InstanceID context;
    std::string file;
    int line;
};

// The hook is a plain function with no object behind it, so it shares its results with the tests
// through this static list. SetUp empties the list before each test.
std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

// Sees every log entry before it is written.
void RecordEntry(const char* message, CoreString&, CoreString&, int, CoreString& file, int& line, int mode,
                 InstanceID instanceID)
{
    // Keeps the fields that the tests compare and leaves the reference parameters as they came, so
    // recording does not alter what is logged.
    Entries().push_back({message, mode, instanceID, std::string(file.c_str()), line});
}

// Records what is logged while a test runs. The hook is global, so it is installed for one test at
// a time and removed again afterwards.
class DebugBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bindings start and the list is cleared before the hook goes in, so entries logged
        // during startup are not counted.
        StartScriptBindings();
        Entries().clear();
        SetStackTraceHook(&RecordEntry);
    }
    void TearDown() override { SetStackTraceHook(nullptr); }
};

}  // namespace

// Level 0 gives a plain entry and level 1 a warning, while the out-of-range levels 7 and -1 fall
// back to an error. The direct call also shows that context, file and line arrive as passed.
TEST_F(DebugBindings, TheLevelChoosesTheKindOfScriptEntry)
{
    GameObject* car = MakeGameObject("Car", false);
    auto* context = static_cast<OrvaneEngine::Object*>(ObjectToScriptWrapper(car));
    ASSERT_NE(context, nullptr);
    ConsoleCapture console;
    // The messages' own engine call, as a member logging with a context makes
    // it, from where the script logged.
    static ScriptCallable<void(int32_t, ScriptString*, OrvaneEngine::Object*, ScriptString*, int32_t)> internalLog(
        "OrvaneEngine.Debug::Internal_Log(System.Int32,System.String,OrvaneEngine.Object,System.String,System.Int32)");
    ScriptString* raceManager = ScriptApi::NewStringUtf8("Scripts/Racing/Race/RaceManager.cpp");
    internalLog(0, ScriptApi::NewStringUtf8("lap 1"), context, raceManager, 646);
    Debug::LogWarningMessage(ScriptApi::NewStringUtf8("low fuel"));
    Debug::LogErrorMessage(ScriptApi::NewStringUtf8("crash"));

    struct Case {
        int32_t level;
        int mode;
    };
    // Their order matters: case i is matched with entry 3 + i, after the three messages logged
    // above.
    const Case cases[] = {{7, kLogModeScriptError}, {-1, kLogModeScriptError}, {1, kLogModeScriptWarning}};
    for (const Case& c : cases)
        internalLog(c.level, ScriptApi::NewStringUtf8("level"), nullptr, raceManager, 646);

    // Asserted rather than expected, because the checks below index the list.
    ASSERT_EQ(Entries().size(), 6u);
    EXPECT_EQ(Entries()[0].message, "lap 1");
    // The literals pin the numeric modes. A check against the named constants alone would still
    // pass if a constant changed its value.
    EXPECT_EQ(Entries()[0].mode, 0x4400);
    EXPECT_EQ(Entries()[0].context, car->GetInstanceID());
    EXPECT_EQ(Entries()[1].mode, 0x4200);
    // A message logged without an object has context 0.
    EXPECT_EQ(Entries()[1].context, 0);
    EXPECT_EQ(Entries()[2].mode, 0x4100);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Entries()[3 + i].mode, cases[i].mode) << cases[i].level;
    EXPECT_EQ(Entries()[0].file, "Scripts/Racing/Race/RaceManager.cpp");
    EXPECT_EQ(Entries()[0].line, 646);
    // The hook watches but does not consume: the text still reaches the console.
    EXPECT_NE(console.Text().find("low fuel"), std::string::npos);
}

// The entry must name the place in the script that called Debug, not a place inside the binding.
// PrintMessage is held to the same rule, and its null message is still logged.
TEST_F(DebugBindings, EntriesNameTheFileAndLineOfTheScriptCallThatLogged)
{
    using OrvaneEngine::Object;
    GameObject* car = MakeGameObject("Car", false);
    auto* context = static_cast<Object*>(ObjectToScriptWrapper(car));
    ConsoleCapture console;
    // Each call is a script's call site: its line is the one on its row.
    struct Case {
        // A plain function pointer, so the lambdas can capture nothing and get the context object
        // as an argument.
        void (*log)(Object* context);
        int line;
        int mode;
    };
    // Keep each row on one source line. Wrapping it could put __LINE__ on a different line from
    // the call it stands for.
    const Case cases[] = {
        {[](Object*) { Debug::LogMessage(ScriptString::NewUtf8("m")); }, __LINE__, kLogModeScriptLog},
        {[](Object*) { Debug::LogWarningMessage(ScriptString::NewUtf8("w")); }, __LINE__, kLogModeScriptWarning},
        {[](Object*) { Debug::LogErrorMessage(ScriptString::NewUtf8("e")); }, __LINE__, kLogModeScriptError},
        {[](Object* c) { Debug::LogWarningMessage(ScriptString::NewUtf8("w"), c); }, __LINE__, kLogModeScriptWarning},
        {[](Object* c) { Debug::LogErrorMessage(ScriptString::NewUtf8("e"), c); }, __LINE__, kLogModeScriptError},
        {[](Object*) { OrvaneEngine::ScriptBehaviour::PrintMessage(nullptr); }, __LINE__, kLogModeScriptLog},
    };
    // The file relative to the source root, as the engine's own entries.
    const std::string file = "tests/scripthost/bindings/DebugBindingsTests.cpp";
    for (const Case& c : cases)
    {
        // Both records are emptied for every case. Otherwise the count of one, or the search in
        // the console text, could be met by an earlier call.
        Entries().clear();
        ConsoleCapture::Text().clear();
        c.log(context);
        ASSERT_EQ(Entries().size(), 1u) << c.line;
        EXPECT_EQ(Entries()[0].mode, c.mode) << c.line;
        EXPECT_EQ(Entries()[0].file, file) << c.line;
        EXPECT_EQ(Entries()[0].line, c.line);
        // The location as the console writes it after the message, built from the same file and
        // line that the recorded entry must carry.
        const std::string where = "(Filename: " + file + " Line: " + std::to_string(c.line) + ")";
        EXPECT_NE(ConsoleCapture::Text().find(where), std::string::npos) << ConsoleCapture::Text();
    }
}

// A string is logged as it is, null becomes "Null", and an engine object becomes its name followed
// by its class in brackets.
TEST_F(DebugBindings, MessagesAreLoggedInTheirTextForm)
{
    GameObject* car = MakeGameObject("Car", false);
    ScriptObject* wrapper = ObjectToScriptWrapper(car);
    Debug::LogMessage(ScriptApi::NewStringUtf8("plain"));
    Debug::LogMessage(nullptr);
    Debug::LogMessage(wrapper);
    // This logs the type object of the wrapper's class. Its text is that of the type object
    // itself, System.Type, and not the GameObject class it describes.
    Debug::LogMessage(ScriptApi::ClassTypeObject(ScriptApi::ObjectClass(wrapper)));

    ASSERT_EQ(Entries().size(), 4u);
    EXPECT_EQ(Entries()[0].message, "plain");
    EXPECT_EQ(Entries()[1].message, "Null");
    EXPECT_EQ(Entries()[2].message, "Car (OrvaneEngine.GameObject)");
    EXPECT_EQ(Entries()[3].message, "System.Type");
    // Passing an object as the message does not make it the context, so the wrapper's entry has
    // context 0 too.
    for (const Entry& entry : Entries())
    {
        EXPECT_EQ(entry.mode, 0x4400);
        EXPECT_EQ(entry.context, 0);
    }
}

TEST_F(DebugBindings, DebugBuildFlagComesFromTheBuildSettings)
{
    // The flag is read from the settings object in the manager slot, so one is put there first.
    auto* settings = CreateSceneObject<BuildSettings>(ClassIDs::BuildSettings);
    SetManagerSlot(kBuildSettingsSlot, settings);
    EXPECT_TRUE(Debug::get_isDebugBuild());
    // Drawing and breaking do nothing.
    Debug::DrawLine(OrvaneEngine::Vector3(0, 0, 0), OrvaneEngine::Vector3(1, 1, 1), OrvaneEngine::Color{1, 0, 0, 1});
    Debug::Break();
    Debug::DebugBreak();
    // Shows that the drawing and break calls leave no log entry either.
    EXPECT_TRUE(Entries().empty());
}

// Covers the forms that take a context object. The first argument supplies the text and the second
// the instance ID.
TEST_F(DebugBindings, WarningsAndErrorsAboutAnObjectNameIt)
{
    GameObject* car = MakeGameObject("Car", false);
    auto* context = static_cast<OrvaneEngine::Object*>(ObjectToScriptWrapper(car));
    ConsoleCapture console;
    Debug::LogWarningMessage(ScriptApi::NewStringUtf8("tyres worn"), context);
    // Here the car is the message and there is no context, so the entry carries its name but the
    // ID 0.
    Debug::LogErrorMessage(context, nullptr);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[0].message, "tyres worn");
    EXPECT_EQ(Entries()[0].mode, 0x4200);
    EXPECT_EQ(Entries()[0].context, car->GetInstanceID());
    EXPECT_EQ(Entries()[1].message, "Car (OrvaneEngine.GameObject)");
    EXPECT_EQ(Entries()[1].mode, 0x4100);
    EXPECT_EQ(Entries()[1].context, 0);

    // Unlike the forms without a context, a null message is no text.
    EXPECT_EQ(RaisedBy([&] { Debug::LogWarningMessage(nullptr, context); }), "System.NullReferenceException:");
    EXPECT_EQ(RaisedBy([&] { Debug::LogErrorMessage(nullptr, context); }), "System.NullReferenceException:");
    // The exceptions come before anything is logged, so the count is still that of the two valid
    // calls.
    EXPECT_EQ(Entries().size(), 2u);
}

namespace {

// The arguments of one DrawLine engine call, held by value because the call passes vectors and
// colour by pointer.
struct DrawnDebugLine {
    OrvaneEngine::Vector3 start;
    OrvaneEngine::Vector3 end;
    OrvaneEngine::Color color;
    float duration;
    int32_t depthTest;
};

// Static for the same reason as Entries(): the recorder is registered as a bare function pointer.
std::vector<DrawnDebugLine>& DrawnDebugLines()
{
    static std::vector<DrawnDebugLine> lines;
    return lines;
}

// Takes the place of the engine's line drawing. It is registered through an unchecked cast, so its
// parameters must keep to the layout of the engine call, with depthTest as an integer.
void RecordDrawLine(const OrvaneEngine::Vector3* start, const OrvaneEngine::Vector3* end,
                    const OrvaneEngine::Color* color, float duration, int32_t depthTest)
{
    DrawnDebugLines().push_back({*start, *end, *color, duration, depthTest});
}

}  // namespace

// The shorter forms fill in white, a duration of 0 and depth testing on before they reach the one
// engine call. A direction line is turned into an end point on the way.
TEST_F(DebugBindings, LinesWithoutColourAreWhiteAndDirectionLinesEndAtStartPlusDirection)
{
    // Before the first line: the engine call is resolved once.
    RegisterScriptCallable("OrvaneEngine.Debug::INTERNAL_CALL_DrawLine",
                           reinterpret_cast<ScriptCallableFunction>(&RecordDrawLine));
    using OrvaneEngine::Color;
    using OrvaneEngine::Vector3;
    Debug::DrawLine(Vector3(1, 2, 3), Vector3(4, 5, 6));
    Debug::DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Color(0, 1, 0, 1));
    // The end is start plus direction: (1, 1, 1) + (0, 2, -1) = (1, 3, 0).
    Debug::DrawDirectionLine(Vector3(1, 1, 1), Vector3(0, 2, -1), Color(1, 0, 0, 1));
    // Gives every argument, so the duration 2.5 and depthTest 0 must come through instead of the
    // defaults. The end is (2, 1, 1).
    Debug::DrawDirectionLine(Vector3(1, 1, 1), Vector3(1, 0, 0), Color(0, 0, 1, 1), 2.5f, false);

    struct Expected {
        Vector3 start, end;
        Color color;
        float duration;
        int32_t depthTest;
    };
    // Listed in the order of the calls above, since entries are matched by index.
    const Expected expected[] = {
        {{1, 2, 3}, {4, 5, 6}, {1, 1, 1, 1}, 0.0f, 1},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0, 1}, 0.0f, 1},
        {{1, 1, 1}, {1, 3, 0}, {1, 0, 0, 1}, 0.0f, 1},
        {{1, 1, 1}, {2, 1, 1}, {0, 0, 1, 1}, 2.5f, 0},
    };
    // Stops the test on a wrong count, as the loop indexes the recorded lines by the expected
    // ones.
    ASSERT_EQ(DrawnDebugLines().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const DrawnDebugLine& line = DrawnDebugLines()[i];
        EXPECT_TRUE(line.start == expected[i].start && line.end == expected[i].end) << i;
        EXPECT_TRUE(line.color.r == expected[i].color.r && line.color.g == expected[i].color.g &&
                    line.color.b == expected[i].color.b && line.color.a == expected[i].color.a)
            << i;
        EXPECT_EQ(line.duration, expected[i].duration) << i;
        EXPECT_EQ(line.depthTest, expected[i].depthTest) << i;
    }
}
