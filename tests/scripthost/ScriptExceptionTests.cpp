#include "Runtime/scripthost/LogScriptException.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "core/objects/ObjectTestSupport.h"

// ---- The script side: a stand-in StackTraceUtility steered by the tests ----

// An out string parameter: the callee receives the address of the caller's slot.
struct OutString {
    ScriptString** slot;
};

template <>
struct ScriptTypeBinding<OutString> {
    static ScriptClass* Class(ScriptRuntime& runtime) { return runtime.ClassForCppType(typeid(void*)); }
    static OutString FromArg(void* arg) { return OutString{static_cast<ScriptString**>(arg)}; }
};

namespace {

constexpr const char* kExceptionTrace = "Racing.Car:Drive ()\nRacing.Car:Update ()";

struct ScriptSide {
    bool extractRaises = false;
    bool postprocessRaises = false;
    bool setFolderRaises = false;
    bool stackRaises = false;
    std::string currentTrace = "Racing.Car:Drive ()";
    int setFolderCalls = 0;
    std::string folder;
    int stackCalls = 0;
    bool postprocessFlag = false;

    static ScriptSide& Get()
    {
        static ScriptSide side;
        return side;
    }
};

}  // namespace

namespace OrvaneEngine {

class StackTraceUtility : public ScriptObject {
public:
    static void ExtractStringFromExceptionInternal(ScriptObject* exception, OutString message, OutString stackTrace)
    {
        if (ScriptSide::Get().extractRaises)
            ScriptApi::RaiseIndexOutOfRangeException("while extracting");
        *message.slot = static_cast<System::Exception*>(exception)->_message;
        *stackTrace.slot = ScriptApi::NewStringUtf8(kExceptionTrace);
    }
    static ScriptString* PostprocessStacktrace(ScriptString* trace, bool stripEngineInternals)
    {
        if (ScriptSide::Get().postprocessRaises)
            ScriptApi::RaiseArgumentException("cannot postprocess");
        ScriptSide::Get().postprocessFlag = stripEngineInternals;
        return ScriptApi::NewStringUtf8(("[stripped] " + ScriptStringToUtf8(trace)).c_str());
    }
    static void SetProjectFolder(ScriptString* folder)
    {
        ScriptSide& side = ScriptSide::Get();
        ++side.setFolderCalls;
        side.folder = ScriptStringToUtf8(folder);
        if (side.setFolderRaises)
            ScriptApi::RaiseArgumentException("no such folder");
    }
    static ScriptString* ExtractStackTrace()
    {
        ScriptSide& side = ScriptSide::Get();
        ++side.stackCalls;
        if (side.stackRaises)
            ScriptApi::RaiseNullReferenceException("no frames");
        return ScriptApi::NewStringUtf8(side.currentTrace.c_str());
    }
};

}  // namespace OrvaneEngine

namespace ExceptionTests {

// Its constructor raises.
class Sulky : public ScriptObject {
public:
    Sulky() { ScriptApi::RaiseArgumentException("sulky"); }
};

}  // namespace ExceptionTests

ORVANE_SCRIPT_CLASS(OrvaneEngine::StackTraceUtility, System::Object, METHOD(ExtractStringFromExceptionInternal),
                    METHOD(PostprocessStacktrace), METHOD(SetProjectFolder), METHOD(ExtractStackTrace));
ORVANE_SCRIPT_CLASS(ExceptionTests::Sulky, System::Object);

namespace {

struct LoggedEntry {
    std::string message;
    std::string trace;
    LogType type;
};

std::vector<LoggedEntry>& Entries()
{
    static std::vector<LoggedEntry> entries;
    return entries;
}

void RecordEntry(const char* message, const char* trace, LogType type) { Entries().push_back({message, trace, type}); }

ScriptObject* NewArgumentException(const char* message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    auto* exception = static_cast<System::Exception*>(
        runtime.NewException(runtime.CorlibClass("System", "ArgumentException"), message == nullptr ? "" : message));
    if (message == nullptr)
        exception->_message = nullptr;
    return exception;
}

// Object runtime, script runtime and an awakened script manager over the
// engine and test assemblies; its awake installs the log stack-trace hook.
class ScriptExceptionLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        ScriptApi::CurrentDomain();
        manager = static_cast<ScriptingManager*>(Object::CreateByClassID(
            ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ASSERT_NE(manager, nullptr);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        manager->SetAssemblyNames(names);
        manager->OnAwake(0);  // the test assemblies lack most common classes: quiet errors
        ConsoleCapture::Text().clear();
        ASSERT_NE(manager->GetCommonClasses().extractStringFromExceptionInternal, nullptr);
        Entries().clear();
        SetScriptLogCallback(&RecordEntry, true);
    }
    void TearDown() override { SetScriptLogCallback(nullptr, false); }

    ScriptingManager* manager = nullptr;
    ConsoleCapture console;
};

}  // namespace

TEST_F(ScriptExceptionLog, WritesOneExceptionEntryWithPrefixedMessageAndBothTraces)
{
    struct Case {
        const char* message;
        const char* prefix;
        const char* logged;
    };
    const Case cases[] = {
        {"wheel fell off", "", "wheel fell off"},
        {"wheel fell off", "Car (Racing.Car): ", "Car (Racing.Car): wheel fell off"},
        {nullptr, "", ""},
        {nullptr, "Car: ", "Car: "},
    };
    for (const Case& c : cases)
    {
        Entries().clear();
        ConsoleCapture::Text().clear();
        LogScriptException(NewArgumentException(c.message), -1234, c.prefix);
        ASSERT_EQ(Entries().size(), 1u) << c.logged;
        EXPECT_EQ(Entries()[0].message, c.logged);
        EXPECT_EQ(Entries()[0].type, LogType::Exception);
        EXPECT_EQ(Entries()[0].trace, std::string("[stripped] ") + kExceptionTrace);
        const std::string& text = ConsoleCapture::Text();
        EXPECT_NE(text.find(std::string(c.logged) + "\n" + kExceptionTrace + " \n"), std::string::npos) << text;
        EXPECT_NE(text.find("(Filename: currently not available on tavrik Line: -1)"), std::string::npos) << text;
    }
    EXPECT_TRUE(ScriptSide::Get().postprocessFlag);
    // Exception entries are written past the hook: no script trace is extracted for them.
    EXPECT_EQ(ScriptSide::Get().stackCalls, 0);
}

TEST_F(ScriptExceptionLog, HandsTheProjectFolderOverOnlyOnce)
{
    LogScriptException(NewArgumentException("first"), 0);
    LogScriptException(NewArgumentException("second"), 0);
    EXPECT_EQ(ScriptSide::Get().setFolderCalls, 1);
    EXPECT_EQ(ScriptSide::Get().folder, "TAVRIKTOBEIMPLEMENTED");
    EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(ScriptExceptionLog, AFailingProjectFolderHandOverIsLoggedBeforeTheException)
{
    ScriptSide::Get().setFolderRaises = true;
    LogScriptException(NewArgumentException("original"), 0);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[0].message, "no such folder");
    EXPECT_EQ(Entries()[1].message, "original");
    EXPECT_EQ(ScriptSide::Get().setFolderCalls, 1);
}

TEST_F(ScriptExceptionLog, AFailingExtractionReportsItsExceptionAndStillWritesTheEntry)
{
    ScriptSide::Get().extractRaises = true;
    LogScriptException(NewArgumentException("lost"), 0);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[0].type, LogType::Error);
    EXPECT_EQ(Entries()[0].message,
              "Couldn't extract exception string from exception (another exception of class "
              "'IndexOutOfRangeException' was thrown while processing the stack trace)");
    EXPECT_EQ(Entries()[1].type, LogType::Exception);
    EXPECT_EQ(Entries()[1].message, "");
    EXPECT_EQ(Entries()[1].trace, "");
    // The record as before extraction: no file, error number 0, line -1.
    EXPECT_NE(ConsoleCapture::Text().find("\n \n(Filename:  Line: -1)"), std::string::npos) << ConsoleCapture::Text();
}

TEST_F(ScriptExceptionLog, AFailingPostprocessingKeepsTheTraceAsItWas)
{
    ScriptSide::Get().postprocessRaises = true;
    LogScriptException(NewArgumentException("boom"), 0);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].message, "boom");
    EXPECT_EQ(Entries()[0].trace, kExceptionTrace);
    EXPECT_EQ(ConsoleCapture::Count("Failed to postprocess stacktrace\n"), 1u);

    std::string out = "unchanged";
    PostprocessScriptStackTrace("anything", out);
    EXPECT_EQ(out, "unchanged");
}

TEST_F(ScriptExceptionLog, EntriesOnTheMainThreadCarryTheScriptTraceOfTheirKind)
{
    struct Case {
        int mode;
        const char* file;
        int line;
        const char* trace;  // empty: the entry carries no trace
    };
    const Case cases[] = {
        {kLogModeError, "Car.cpp", 12, "Racing.Car:Drive ()\n[Car.cpp line 12]"},
        {kLogModeWarning, "", 7, "Racing.Car:Drive ()\n[ line 7]"},
        {kLogModeScriptLog, "", 3, "Racing.Car:Drive ()"},
        {kLogModeScriptError, "Car.cs", 40, "Racing.Car:Drive ()"},
        {kLogModeError | kLogModeDontExtractStacktrace, "Car.cpp", 12, ""},
    };
    for (const Case& c : cases)
    {
        Entries().clear();
        ConsoleCapture::Text().clear();
        const int callsBefore = ScriptSide::Get().stackCalls;
        ReportLogEntry("message", 0, c.file, c.line, c.mode, 0, 0);
        ASSERT_EQ(Entries().size(), 1u);
        const std::string trace = c.trace;
        EXPECT_EQ(Entries()[0].trace, trace.empty() ? "" : "[stripped] " + trace) << c.mode;
        EXPECT_EQ(ConsoleCapture::Text().find("message\n" + trace + " \n(Filename: "), 0u) << ConsoleCapture::Text();
        EXPECT_EQ(ScriptSide::Get().stackCalls - callsBefore, trace.empty() ? 0 : 1) << c.mode;
    }
}

TEST_F(ScriptExceptionLog, WorkerThreadEntriesCarryNoScriptTrace)
{
    std::thread worker([] {
        ScriptThread* attached = ScriptApi::ThreadAttach(ScriptApi::CurrentDomain());
        ErrorString("from the worker");
        ScriptApi::ThreadDetach(attached);
    });
    worker.join();
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].trace, "");
    EXPECT_EQ(ScriptSide::Get().stackCalls, 0);
    EXPECT_EQ(ConsoleCapture::Text().find("from the worker\n \n(Filename: "), 0u) << ConsoleCapture::Text();
}

TEST_F(ScriptExceptionLog, ATraceThatCannotBeHadLeavesTheEntryWithoutOne)
{
    struct Case {
        bool raises;
        const char* trace;
        size_t consoleLines;
    };
    const Case cases[] = {{true, "Racing.Car:Drive ()", 1}, {false, "", 0}};
    for (const Case& c : cases)
    {
        Entries().clear();
        ConsoleCapture::Text().clear();
        ScriptSide::Get().stackRaises = c.raises;
        ScriptSide::Get().currentTrace = c.trace;
        ErrorString("still logged");
        ASSERT_EQ(Entries().size(), 1u);
        EXPECT_EQ(Entries()[0].message, "still logged");
        EXPECT_EQ(Entries()[0].trace, "");
        EXPECT_EQ(ConsoleCapture::Count("Failed to extract tavrik stacktrace from Log message\n"), c.consoleLines);
    }
}

TEST_F(ScriptExceptionLog, ServesAsTheScriptApiExceptionLogger)
{
    ScriptApi::SetExceptionLogger(&LogScriptExceptionCallback);
    ScriptApi::RunDefaultConstructorLogged(ScriptApi::NewObject(
        ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "ExceptionTests", "Sulky")));
    ScriptApi::SetExceptionLogger(nullptr);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].type, LogType::Exception);
    EXPECT_EQ(Entries()[0].message, "sulky");
}

TEST(ScriptExceptionLogWithoutScriptManager, StillWritesTheEntryAndAttachesNoTraces)
{
    StartObjectRuntime();
    ConsoleCapture console;
    static std::vector<LoggedEntry> entries;
    SetScriptLogCallback([](const char* message, const char* trace, LogType type) {
        entries.push_back({message, trace, type});
    }, false);
    SetStackTraceHook(&ScriptStackTraceLogHook);
    LogScriptException(NewArgumentException("no manager"), 0);
    ErrorString("plain");
    SetStackTraceHook(nullptr);
    SetScriptLogCallback(nullptr, false);

    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, LogType::Exception);
    EXPECT_EQ(entries[0].message, "");
    EXPECT_EQ(entries[1].trace, "");
    EXPECT_EQ(ScriptSide::Get().stackCalls, 0);
    EXPECT_NE(ConsoleCapture::Text().find("(Filename: currently not available on tavrik Line: -1)"), std::string::npos);
}
