// orvane-test: engine-api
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
#include "Scripts/EngineApi/GUI/StackTraceUtility.h"
#include "core/objects/ObjectTestSupport.h"

// ---- The script side: the engine's StackTraceUtility, and script code that logs ----

namespace {

// Has no newline at the end; the log adds one, which the expected traces append by hand.
constexpr const char* kExceptionTrace = "Racing.Car:Drive ()\nRacing.Car:Update ()";

// What ExceptionTests::Car::Drive reports to the log.
struct LogRequest {
    int mode = 0;
    const char* file = "";
    int line = 0;

    // Drive is invoked without arguments, so a test leaves its wishes here first. The object lives
    // for the whole process, and a test has to set it before each drive.
    static LogRequest& Get()
    {
        static LogRequest request;
        return request;
    }
};

}  // namespace

namespace ExceptionTests {

// Its constructor raises.
class Sulky : public ScriptObject {
public:
    // The exception leaves the constructor, so creating this object normally fails; the logger
    // test runs the constructor separately to catch that.
    Sulky() { ScriptApi::RaiseArgumentException("sulky"); }
};

// Script code that writes a log entry while it runs.
class Car : public ScriptObject {
public:
    static void Drive()
    {
        const LogRequest& request = LogRequest::Get();
        // Reports while Drive is still on the script call stack, which is what gives the log entry
        // a script trace to pick up.
        ReportLogEntry("message", 0, request.file, request.line, request.mode, 0, 0);
    }
};

}  // namespace ExceptionTests

ORVANE_SCRIPT_CLASS(ExceptionTests::Sulky, System::Object);
// Listing Drive as a method is what lets DriveTheCar find it by name.
ORVANE_SCRIPT_CLASS(ExceptionTests::Car, System::Object, METHOD(Drive));

namespace {

// Holds copies of the text, so an entry stays readable after the log callback has returned.
struct LoggedEntry {
    std::string message;
    std::string trace;
    LogType type;
};

// Shared by all tests of the fixture, so it has to be cleared before a count is checked.
std::vector<LoggedEntry>& Entries()
{
    static std::vector<LoggedEntry> entries;
    return entries;
}

void RecordEntry(const char* message, const char* trace, LogType type) { Entries().push_back({message, trace, type}); }

// An argument exception carrying kExceptionTrace as its recorded trace.
ScriptObject* NewArgumentException(const char* message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    // The exception is created with an empty text when no message is given, and the field is then
    // set to null, so the tests cover a message that is truly null.
    auto* exception = static_cast<System::Exception*>(
        runtime.NewException(runtime.CorlibClass("System", "ArgumentException"), message == nullptr ? "" : message));
    if (message == nullptr)
        exception->_message = nullptr;
    // This exception is never raised, so its trace has to be filled in by hand.
    exception->_stackTraceString = ScriptString::NewUtf8(kExceptionTrace);
    return exception;
}

// Runs ExceptionTests::Car::Drive as the engine runs script code.
void DriveTheCar()
{
    ScriptClass* car = ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "ExceptionTests", "Car");
    ScriptObject* raised = nullptr;
    // An exception in the script method is handed back through the last argument, which must stay
    // null: Drive only logs.
    ScriptApi::RuntimeInvoke(ScriptApi::FindMethod(car, "Drive", 0, 0), nullptr, nullptr, &raised);
    EXPECT_EQ(raised, nullptr);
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
        // Drops what start-up and the awake wrote, so the tests see only their own output.
        ConsoleCapture::Text().clear();
        // Message and trace are extracted through this script method. Stopping here gives a
        // clearer failure than empty messages in every test.
        ASSERT_NE(manager->GetCommonClasses().extractStringFromExceptionInternal, nullptr);
        Entries().clear();
        // Installed after the awake, so its errors are not recorded as entries.
        SetScriptLogCallback(&RecordEntry, true);
    }
    // The callback is global to the log, so it must not outlive the test that uses it.
    void TearDown() override { SetScriptLogCallback(nullptr, false); }

    ScriptingManager* manager = nullptr;
    // Built with the fixture, before SetUp, so it also receives the start-up output.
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
    // The prefix goes in front unchanged, with its own separator. A null message leaves the class
    // name alone, without a colon: "Car: " gives "Car: ArgumentException".
    const Case cases[] = {
        {"wheel fell off", "", "ArgumentException: wheel fell off"},
        {"wheel fell off", "Car (Racing.Car): ", "Car (Racing.Car): ArgumentException: wheel fell off"},
        {nullptr, "", "ArgumentException"},
        {nullptr, "Car: ", "Car: ArgumentException"},
    };
    for (const Case& c : cases)
    {
        Entries().clear();
        ConsoleCapture::Text().clear();
        LogScriptException(NewArgumentException(c.message), -1234, c.prefix);
        ASSERT_EQ(Entries().size(), 1u) << c.logged;
        EXPECT_EQ(Entries()[0].message, c.logged);
        EXPECT_EQ(Entries()[0].type, LogType::Exception);
        // Exception entries are written past the hook: no location line is added.
        EXPECT_EQ(Entries()[0].trace, std::string(kExceptionTrace) + "\n");
        const std::string& text = ConsoleCapture::Text();
        EXPECT_NE(text.find(std::string(c.logged) + "\n" + kExceptionTrace + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("(Filename: currently not available on tavrik Line: -1)"), std::string::npos) << text;
    }
}

TEST_F(ScriptExceptionLog, HandsTheProjectFolderOverOnlyOnce)
{
    LogScriptException(NewArgumentException("first"), 0);
    EXPECT_EQ(ScriptString::ToUtf8(OrvaneEngine::StackTraceUtility::s_ProjectFolder), "TAVRIKTOBEIMPLEMENTED");
    // Serves as a marker: if the second log call handed the folder over again, this value would be
    // overwritten.
    OrvaneEngine::StackTraceUtility::s_ProjectFolder = ScriptString::NewUtf8("/race/");
    LogScriptException(NewArgumentException("second"), 0);
    EXPECT_EQ(ScriptString::ToUtf8(OrvaneEngine::StackTraceUtility::s_ProjectFolder), "/race/");
    EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(ScriptExceptionLog, AFailingExtractionReportsItsExceptionAndStillWritesTheEntry)
{
    // Not an exception: the extraction raises an argument error.
    LogScriptException(ScriptString::NewUtf8("lost"), 0);
    // The order matters: first the error about the failed extraction, then the exception entry
    // itself with empty message and trace.
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[0].type, LogType::Error);
    EXPECT_EQ(Entries()[0].message,
              "Couldn't extract exception string from exception (another exception of class "
              "'ArgumentException' was thrown while processing the stack trace)");
    EXPECT_EQ(Entries()[1].type, LogType::Exception);
    EXPECT_EQ(Entries()[1].message, "");
    EXPECT_EQ(Entries()[1].trace, "");
    // The record as before extraction: no file, error number 0, line -1.
    EXPECT_NE(ConsoleCapture::Text().find("\n \n(Filename:  Line: -1)"), std::string::npos) << ConsoleCapture::Text();
}

TEST_F(ScriptExceptionLog, EntriesOfRunningScriptCodeCarryItsTraceOfTheirKind)
{
    struct Case {
        int mode;
        const char* file;
        int line;
        const char* trace;     // empty: the entry carries no trace
        const char* stripped;  // what the entry is handed
    };
    const char* kDrive = "ExceptionTests.Car:Drive ()\n";
    const Case cases[] = {
        {kLogModeError, "Car.cpp", 12, "ExceptionTests.Car:Drive ()\n\n[Car.cpp line 12]", kDrive},
        {kLogModeWarning, "", 7, "ExceptionTests.Car:Drive ()\n\n[ line 7]", kDrive},
        {kLogModeScriptLog, "", 3, kDrive, kDrive},
        {kLogModeScriptError, "Car.cs", 40, kDrive, kDrive},
        {kLogModeError | kLogModeDontExtractStacktrace, "Car.cpp", 12, "", ""},
    };
    for (const Case& c : cases)
    {
        Entries().clear();
        ConsoleCapture::Text().clear();
        LogRequest::Get() = LogRequest{c.mode, c.file, c.line};
        DriveTheCar();
        ASSERT_EQ(Entries().size(), 1u);
        EXPECT_EQ(Entries()[0].trace, c.stripped) << c.mode;
        // Position 0 means the console text begins with this entry, so nothing may be written
        // before it.
        EXPECT_EQ(ConsoleCapture::Text().find("message\n" + std::string(c.trace) + " \n(Filename: "), 0u)
            << ConsoleCapture::Text();
    }
}

TEST_F(ScriptExceptionLog, EntriesOutsideScriptCodeCarryNoTrace)
{
    // Called straight from the test, with no script method on the stack, so there is no trace to
    // attach.
    ErrorString("still logged");
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].message, "still logged");
    EXPECT_EQ(Entries()[0].trace, "");
}

TEST_F(ScriptExceptionLog, WorkerThreadEntriesCarryNoScriptTrace)
{
    std::thread worker([] {
        // The thread is attached to the script runtime, so the missing trace is not due to an
        // unknown thread.
        ScriptThread* attached = ScriptApi::ThreadAttach(ScriptApi::CurrentDomain());
        ErrorString("from the worker");
        ScriptApi::ThreadDetach(attached);
    });
    // The entries are kept without a lock, so they may be read only after the worker has finished.
    worker.join();
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].trace, "");
    EXPECT_EQ(ConsoleCapture::Text().find("from the worker\n \n(Filename: "), 0u) << ConsoleCapture::Text();
}

TEST_F(ScriptExceptionLog, ServesAsTheScriptApiExceptionLogger)
{
    ScriptApi::SetExceptionLogger(&LogScriptExceptionCallback);
    // NewObject leaves the constructor to the second call, which passes the exception it raises to
    // the logger instead of the caller.
    ScriptApi::RunDefaultConstructorLogged(ScriptApi::NewObject(
        ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "ExceptionTests", "Sulky")));
    // The logger is global, so it is removed before the checks.
    ScriptApi::SetExceptionLogger(nullptr);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].type, LogType::Exception);
    EXPECT_EQ(Entries()[0].message, "ArgumentException: sulky");
}

TEST(ScriptExceptionLogWithoutScriptManager, StillWritesTheEntryAndAttachesNoTraces)
{
    StartObjectRuntime();
    ConsoleCapture console;
    // Static, so the lambda can reach it without a capture.
    static std::vector<LoggedEntry> entries;
    SetScriptLogCallback([](const char* message, const char* trace, LogType type) {
        entries.push_back({message, trace, type});
    }, false);
    // In the fixture the manager's awake installs this hook; without a manager it has to be set by
    // hand.
    SetStackTraceHook(&ScriptStackTraceLogHook);
    LogScriptException(NewArgumentException("no manager"), 0);
    ErrorString("plain");
    SetStackTraceHook(nullptr);
    SetScriptLogCallback(nullptr, false);

    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, LogType::Exception);
    // The message "no manager" is lost, because the method that extracts it is reached through the
    // script manager. The entry is still written with its type.
    EXPECT_EQ(entries[0].message, "");
    EXPECT_EQ(entries[1].trace, "");
    EXPECT_NE(ConsoleCapture::Text().find("(Filename: currently not available on tavrik Line: -1)"), std::string::npos);
}
