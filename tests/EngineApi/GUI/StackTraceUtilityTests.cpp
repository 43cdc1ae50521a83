// orvane-test: engine-api
// The stack-trace texts of the script side and the engine's script exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/StackTraceUtility.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace StackTraceTests {

using OrvaneEngine::StackTraceUtility;

// A script method the engine calls, which asks for the trace of the code
// running it, as the log does.
class Pit : public ScriptObject {
public:
    // The parameters are there for their types: the traces below expect this method as "Pit:Stop
    // (Single, String)", and a changed signature changes those texts.
    static ScriptString* Stop(float seconds, ScriptString*)
    {
        static_cast<void>(seconds);
        ScriptMethod* extract =
            ScriptApi::FindMethod(ScriptClassOf<StackTraceUtility*>(), "ExtractStackTrace", 0, 0);
        // Invoked through the runtime, ExtractStackTrace gets a script frame of its own above
        // Stop. That is the frame the trace has to leave out.
        return static_cast<ScriptString*>(ScriptApi::RuntimeInvoke(extract, nullptr, nullptr, nullptr));
    }
};

}  // namespace StackTraceTests

// FindMethod finds Stop by name only because it is registered here.
ORVANE_SCRIPT_CLASS(StackTraceTests::Pit, System::Object, METHOD(Stop));

namespace StackTraceTests {

std::string Text(ScriptString* text) { return ScriptString::ToUtf8(text); }
ScriptString* String(const char* text) { return ScriptString::NewUtf8(text); }

// Builds an exception with a given trace text, without throwing it. Only within "System" does the
// name choose the class; with another namespace the result is an OrvaneException whatever the name
// says.
System::Exception* NewException(const char* nameSpace, const char* name, const char* message, const char* trace)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    ScriptClass* klass = std::string(nameSpace) == "System" ? runtime.CorlibClass(nameSpace, name)
                                                            : ScriptClassOf<OrvaneEngine::OrvaneException*>();
    auto* exception = static_cast<System::Exception*>(runtime.NewException(klass, message));
    // With a null trace the field is left as the runtime made it, which serves the case of an
    // exception without a trace.
    if (trace != nullptr)
        exception->_stackTraceString = String(trace);
    return exception;
}

// Works on texts and exceptions made by hand, so most tests need no running script code.
class StackTraceText : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }
    // The project folder is static. Left set, it would shorten the paths in the traces of later
    // tests.
    void TearDown() override { StackTraceUtility::s_ProjectFolder = nullptr; }

    static void Extract(ScriptObject* exception, std::string& message, std::string& trace)
    {
        ScriptString* messageText = nullptr;
        ScriptString* traceText = nullptr;
        // Both results come back through the reference arguments. Both start as null, and an
        // object that is not an exception raises before they are converted.
        StackTraceUtility::ExtractStringFromExceptionInternal(exception, {&messageText}, {&traceText});
        message = Text(messageText);
        trace = Text(traceText);
    }
};

TEST_F(StackTraceText, AnInnerExceptionGivesTheMessageAndLeadsTheTrace)
{
    System::Exception* inner = NewException("System", "ArgumentException", "no fuel", "Racing.Tank:Drain ()");
    System::Exception* outer = NewException("OrvaneEngine", "OrvaneException", "pit stop failed", "Racing.Pit:Stop ()");
    // The inner exception is the original cause, so its class and message become the headline. The
    // trace starts with its frames, then a "Rethrown as" line names the outer exception, and the
    // outer frames follow.
    outer->_innerException = inner;
    std::string message, trace;
    Extract(outer, message, trace);
    EXPECT_EQ(message, "ArgumentException: no fuel");
    EXPECT_EQ(trace, "Racing.Tank:Drain ()\nRethrown as OrvaneException: pit stop failed\nRacing.Pit:Stop ()\n");
    // The one-string form is the message, a line break and the same trace.
    EXPECT_EQ(Text(StackTraceUtility::ExtractStringFromException(outer)), message + "\n" + trace);
}

TEST_F(StackTraceText, ASingleExceptionNamesItsClassAndItsMessageWhenThereIsOne)
{
    struct Case {
        const char* message;
        const char* trace;
        const char* expectedMessage;
        const char* expectedTrace;
    };
    // A message of blanks counts as none: the class name then stands alone, without a colon.
    // Without a trace the result is still one line break, not an empty text.
    const Case cases[] = {
        {"wheel fell off", "Racing.Car:Drive ()", "ArgumentException: wheel fell off", "Racing.Car:Drive ()\n"},
        {"   ", "Racing.Car:Drive ()", "ArgumentException", "Racing.Car:Drive ()\n"},
        {"", nullptr, "ArgumentException", "\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expectedMessage);
        std::string message, trace;
        Extract(NewException("System", "ArgumentException", c.message, c.trace), message, trace);
        EXPECT_EQ(message, c.expectedMessage);
        EXPECT_EQ(trace, c.expectedTrace);
    }
    // An exception holding itself as its inner one is told once.
    System::Exception* loop = NewException("System", "ArgumentException", "loop", "Racing.Car:Drive ()");
    // Following inner exceptions would never end here unless the loop is noticed. The expected
    // trace still has the "Rethrown as" line, but the frames appear once.
    loop->_innerException = loop;
    std::string message, trace;
    Extract(loop, message, trace);
    EXPECT_EQ(message, "ArgumentException: loop");
    EXPECT_EQ(trace, "Rethrown as ArgumentException: loop\nRacing.Car:Drive ()\n");

    // Null and an object of another class, here a string, are both refused with an
    // ArgumentException.
    for (ScriptObject* notAnException : {static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(String("x"))})
        EXPECT_EQ(RaisedBy([&] {
                      std::string message, trace;
                      Extract(notAnException, message, trace);
                  }).rfind("System.ArgumentException:", 0),
                  0u);
}

TEST_F(StackTraceText, TheCurrentTraceLeavesOutTheCallThatAskedForIt)
{
    // The 2 is the number of parameters, which is part of the search for the method.
    ScriptMethod* stop = ScriptApi::FindMethod(ScriptClassOf<Pit*>(), "Stop", 2, 0);
    ASSERT_NE(stop, nullptr);
    float seconds = 2.5f;
    // A value such as the float is passed by its address, while an object such as the string is
    // passed as the pointer itself.
    void* args[] = {&seconds, String("box")};
    ScriptObject* raised = nullptr;
    ScriptObject* trace = ScriptApi::RuntimeInvoke(stop, nullptr, args, &raised);
    ASSERT_EQ(raised, nullptr);
    EXPECT_EQ(Text(static_cast<ScriptString*>(trace)), "StackTraceTests.Pit:Stop (Single, String)\n");
    // Outside script code there is nothing to tell.
    EXPECT_EQ(Text(StackTraceUtility::ExtractStackTrace()), "");
}

TEST_F(StackTraceText, FramesWithASourceFileNameItWithoutTheProjectFolder)
{
    ScriptMethod* stop = ScriptApi::FindMethod(ScriptClassOf<Pit*>(), "Stop", 2, 0);
    // The folder ends with a slash, so cutting it off leaves "Scripts/Racing/Pit.cpp" without a
    // leading one.
    StackTraceUtility::SetProjectFolder(String("/work/race/"));
    // One frame for each rule: a file inside the project is shortened, a frame without a method is
    // dropped even though it has a file, a file elsewhere keeps its full path, and an empty file
    // name gives no location at all.
    const StackTraceUtility::Frame frames[] = {
        {stop, "/work/race/Scripts/Racing/Pit.cpp", 12},
        {nullptr, "/work/race/Nowhere.cpp", 3},
        {stop, "/elsewhere/Pit.cpp", 7},
        {stop, "", 0},
    };
    EXPECT_EQ(StackTraceUtility::FormatFrames(frames),
              "StackTraceTests.Pit:Stop (Single, String) (at Scripts/Racing/Pit.cpp:12)\n"
              "StackTraceTests.Pit:Stop (Single, String) (at /elsewhere/Pit.cpp:7)\n"
              "StackTraceTests.Pit:Stop (Single, String)\n");
}

TEST_F(StackTraceText, CleaningKeepsTheScriptFramesInTheirDisplayForm)
{
    StackTraceUtility::SetProjectFolder(String("/work/race/"));
    struct Case {
        const char* raw;
        // Whether engine and system frames are thinned out. Several raw texts appear twice, once
        // with each setting, to show what only stripping does.
        bool strip;
        const char* cleaned;
    };
    // The first rows show the plain cleaning. Blanks, empty lines and native frames go. A leading
    // "at" and the offset in angle brackets are cut, and the path after the arrow becomes "(at
    // file:line)" with forward slashes and without the project folder. "(no source)" is only cut
    // from its line, but a delegate invoke frame is dropped whole.
    const Case cases[] = {
        {"  Racing.Car:Drive ()  \n\n(native) frame\nRacing.Car:Update ()", false,
         "Racing.Car:Drive ()\nRacing.Car:Update ()\n"},
        {"at Racing.Car:Drive ()<+0x1f> --> /work/race/Scripts\\Racing\\Car.cpp:12", false,
         "Racing.Car:Drive () (at Scripts/Racing/Car.cpp:12)\n"},
        {"Racing.Car:Drive () (no source)\nRacing.Car:Hook (delegate invoke)\nRacing.Car:Update ()", false,
         "Racing.Car:Drive ()\nRacing.Car:Update ()\n"},
        // Engine frames: one followed by another goes, the last before script
        // code loses its location.
        {"OrvaneEngine.Rigidbody:Step ()\nOrvaneEngine.Rigidbody:Move () (at Rigidbody.cpp:3)\nRacing.Car:Drive ()",
         true, "OrvaneEngine.Rigidbody:Move ()\nRacing.Car:Drive ()\n"},
        {"OrvaneEngine.Rigidbody:Step ()\nOrvaneEngine.Rigidbody:Move () (at Rigidbody.cpp:3)\nRacing.Car:Drive ()",
         false, "OrvaneEngine.Rigidbody:Step ()\nOrvaneEngine.Rigidbody:Move () (at Rigidbody.cpp:3)\nRacing.Car:Drive ()\n"},
        // The log's location line goes when stripping; the engine's coroutine
        // entry ends the trace.
        {"Racing.Car:Drive ()\n[Car.cpp line 12]", true, "Racing.Car:Drive ()\n"},
        {"Racing.Car:Drive ()\n[Car.cpp line 12]", false, "Racing.Car:Drive ()\n[Car.cpp line 12]\n"},
        {"Racing.Car:Countdown ()\nOrvaneEngine.SetupCoroutine:InvokeMember ()\nRacing.Car:Start ()", true,
         "Racing.Car:Countdown ()\n"},
        // A lone system line is kept whole.
        {"System.String:Concat () (at String.cpp:1)", true, "System.String:Concat () (at String.cpp:1)\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(String(c.raw), c.strip)), c.cleaned);
    }
    // A null trace gives an empty text and raises nothing.
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
}

TEST_F(StackTraceText, SystemTypesAreTheRuntimesAndTheEnginesNamespaces)
{
    // The namespace must match up to its dot: "System.String" counts as a system type, "SystemCar"
    // does not.
    const struct {
        const char* name;
        bool system;
    } cases[] = {
        {"System.String:Concat ()", true}, {"OrvaneEngine.GUI:Button ()", true}, {"ScriptRuntime.Heap:Sweep ()", true},
        {"Racing.Car:Drive ()", false},     {"SystemCar:Drive ()", false},        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StackTraceUtility::IsSystemStacktraceType(String(c.name)), c.system) << c.name;
    // Null is answered with false, like the empty name in the table.
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(nullptr));
}

TEST_F(StackTraceText, TheLogWritesTheInnerMessageAndTheWholeTrace)
{
    // The callback is a plain function pointer, so its lambda can capture nothing and has to write
    // to a static list. The list is cleared because it would survive a repeated run of the test.
    static std::vector<std::string> entries;
    entries.clear();
    SetScriptLogCallback([](const char* message, const char* trace, LogType) {
        // Message and trace are joined with a bar, so one comparison covers both.
        entries.push_back(std::string(message) + "|" + trace);
    }, false);
    System::Exception* inner = NewException("System", "ArgumentException", "no fuel", "Racing.Tank:Drain ()");
    System::Exception* outer = NewException("OrvaneEngine", "OrvaneException", "pit stop failed", "Racing.Pit:Stop ()");
    outer->_innerException = inner;
    {
        // Holds back the console output of the deliberate error, and only for the length of this
        // block.
        ConsoleCapture quiet;
        LogScriptException(outer, 0);
    }
    // Taken off before the first ASSERT, which leaves the test on failure and would otherwise keep
    // the callback installed for later tests.
    SetScriptLogCallback(nullptr, false);
    // The outer and the inner exception together make a single log entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0],
              "ArgumentException: no fuel|Racing.Tank:Drain ()\nRethrown as OrvaneException: pit stop failed\n"
              "Racing.Pit:Stop ()\n");
}

// ---- The engine's script exception ----

TEST(OrvaneExceptionConstruction, EveryConstructorSetsTheResultCode)
{
    // This test has no fixture, so it starts the bindings itself.
    StartScriptBindings();
    using OrvaneEngine::OrvaneException;
    auto* inner = static_cast<System::Exception*>(
        ScriptRuntime::Get().NewException(ScriptRuntime::Get().CorlibClass("System", "ArgumentException"), "inner"));
    auto* byDefault = NewScriptObject<OrvaneException>();
    ScriptObject* raised = nullptr;
    ScriptApi::RunDefaultConstructor(byDefault, &raised);
    ASSERT_EQ(raised, nullptr);
    System::Runtime::Serialization::StreamingContext context;
    // One exception from each constructor: default, message, message with inner exception, and
    // deserialising. The checks below pick them by index, so the order matters.
    OrvaneException* made[] = {
        byDefault,
        OrvaneException::New(String("no track")),
        OrvaneException::New(String("no car"), inner),
        OrvaneException::New(NewScriptObject<System::Runtime::Serialization::SerializationInfo>(), context),
    };
    for (OrvaneException* exception : made)
        EXPECT_EQ(exception->get_HResult(), -2147467261);
    // No message was given to the default constructor, yet it has to supply a text of its own.
    EXPECT_FALSE(Text(made[0]->get_Message()).empty());
    EXPECT_EQ(Text(made[1]->get_Message()), "no track");
    EXPECT_EQ(made[1]->get_InnerException(), nullptr);
    EXPECT_EQ(made[2]->get_InnerException(), inner);
    // Deserialising without the info object is refused, and the exception names the parameter.
    EXPECT_EQ(RaisedBy([&] { OrvaneException::New(nullptr, context); }), "System.ArgumentNullException:info");

    // What the engine raises is built the same way.
    try
    {
        // Raises a script exception from native code. It travels as a C++ ScriptException that
        // carries the script object, which the handler takes out again.
        ScriptApi::RaiseOrvaneException("Index out of bounds.");
    }
    catch (const ScriptException& error)
    {
        auto* exception = static_cast<OrvaneException*>(error.Object());
        EXPECT_EQ(exception->get_HResult(), -2147467261);
        EXPECT_EQ(Text(exception->get_Message()), "Index out of bounds.");
    }
}

}  // namespace StackTraceTests
