// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ConsoleCapture.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptThreadAttachment.h"
#include "ScriptRuntime/ScriptDomain.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/UnhandledExceptionHandler.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Pit {

// Script code a thread runs: it fails with an exception that wraps two more.
class CrewThread : public ScriptObject {
public:
    // The chain is built from the innermost exception outwards, because each one has to exist
    // before the next can point at it. Only the outer one is raised, so a printer must follow
    // _innerException twice to get from "pit stop failed" to "wheel nut missing".
    static void Work()
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        auto* root = static_cast<System::Exception*>(
            runtime.NewException(runtime.CorlibClass("System", "ArgumentException"), "wheel nut missing"));
        auto* middle = static_cast<System::Exception*>(
            runtime.NewException(runtime.CorlibClass("System", "NullReferenceException"), "no jack"));
        middle->_innerException = root;
        auto* outer = static_cast<System::Exception*>(
            runtime.NewException(ScriptClassOf<OrvaneEngine::OrvaneException*>(), "pit stop failed"));
        outer->_innerException = middle;
        RaiseScriptException(outer);
    }
    // Catches what Work raises, as script code that handles its failures does.
    static void WorkCarefully()
    {
        // Giving the invoke a slot is the whole difference from a bare call of Work: the exception
        // ends up here and nothing is left to escape the thread.
        ScriptObject* raised = nullptr;
        ScriptApi::RuntimeInvoke(ScriptApi::FindMethod(ScriptClassOf<CrewThread*>(), "Work", 0, 0), nullptr, nullptr,
                                 &raised);
    }
};

}  // namespace Pit

// FindMethod looks these methods up by string, so renaming one means changing the entry here and
// each string that names it.
ORVANE_SCRIPT_CLASS(Pit::CrewThread, System::Object, METHOD(Work), METHOD(WorkCarefully));

namespace {

ScriptMethod* CrewMethod(const char* name) { return ScriptApi::FindMethod(ScriptClassOf<Pit::CrewThread*>(), name, 0, 0); }

// Runs the method on a thread of its own, attached for the call, without an
// exception slot; true when the call came back.
bool RunOnWorkerThread(const char* method)
{
    // Written by the worker and read only after join, which orders the two accesses, so a plain
    // bool is enough.
    bool returned = false;
    std::thread([&] {
        // Declared ahead of the invoke so that it outlives the call and is destroyed on this same
        // thread when the lambda ends.
        ScriptThreadAttachScope attached;
        // With no slot to take it, an exception from the method goes down the unhandled path; the
        // next line is reached only if that path returns.
        ScriptApi::RuntimeInvoke(CrewMethod(method), nullptr, nullptr, nullptr);
        returned = true;
    }).join();
    return returned;
}

class UnhandledExceptionBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The thread running the tests is made the main one, and this decides the outcome of an
        // escape: on a std::thread the invoke comes back, on this thread the process ends.
        SetMainThreadID();
        // This runs again for each test in the process, so it must not subscribe the handler
        // twice; a second subscription would show as a second "Unhandled Exception: " line.
        StartScriptBindings();  // the script manager subscribes the catcher
    }
};

}  // namespace

TEST_F(UnhandledExceptionBindings, AnExceptionEscapingAScriptThreadIsLoggedWithItsInnerExceptions)
{
    ConsoleCapture console;
    EXPECT_TRUE(RunOnWorkerThread("Work")) << "the native handler returns off the main thread";
    const std::string& text = ConsoleCapture::Text();
    const size_t outer = text.find("Unhandled Exception: OrvaneEngine.OrvaneException: pit stop failed");
    const size_t middle = text.find("Inner Exception: System.NullReferenceException: no jack");
    const size_t root = text.find("Inner Exception: System.ArgumentException: wheel nut missing");
    // These checks have to stop the test, because npos is the largest size_t: with the root line
    // missing, middle < npos would still hold and the order check would pass.
    ASSERT_NE(outer, std::string::npos) << text;
    ASSERT_NE(middle, std::string::npos) << text;
    ASSERT_NE(root, std::string::npos) << text;
    EXPECT_LT(outer, middle);
    EXPECT_LT(middle, root);
    EXPECT_EQ(ConsoleCapture::Count("Unhandled Exception: "), 1u) << "subscribed once";
}

TEST_F(UnhandledExceptionBindings, AnExceptionTheCallerTakesIsNotUnhandled)
{
    ConsoleCapture console;
    EXPECT_TRUE(RunOnWorkerThread("WorkCarefully"));
    ScriptObject* raised = nullptr;
    // The same call without the slot is what ends the process in the death test below.
    ScriptApi::RuntimeInvoke(CrewMethod("Work"), nullptr, nullptr, &raised);
    EXPECT_NE(raised, nullptr);
    EXPECT_EQ(ConsoleCapture::Text().find("Unhandled Exception"), std::string::npos) << ConsoleCapture::Text();
}

TEST_F(UnhandledExceptionBindings, PrintingWalksTheInnerExceptionsOnceEvenInACycle)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    auto* first = static_cast<System::Exception*>(runtime.NewException(runtime.ExceptionClass(), "first"));
    auto* second = static_cast<System::Exception*>(runtime.NewException(runtime.ExceptionClass(), "second"));
    first->_innerException = second;
    second->_innerException = first;
    ConsoleCapture console;
    OrvaneEngine::UnhandledExceptionHandler::PrintException(ScriptApi::NewStringUtf8("Lap: "), first);
    EXPECT_EQ(ConsoleCapture::Count("Lap: System.Exception: first"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(ConsoleCapture::Count("Inner Exception: System.Exception: second"), 1u) << ConsoleCapture::Text();
    // This text is also part of the "Lap: " line, so a count of one means that following the cycle
    // back to the first exception printed no further line for it.
    EXPECT_EQ(ConsoleCapture::Count("Exception: first"), 1u);
}

TEST_F(UnhandledExceptionBindings, TheNativeHandlerReturnsOnAWorkerThread)
{
    // The handler is called directly with no exception in flight, which tests its return apart
    // from the catching and printing.
    static ScriptCallable<void()> native("OrvaneEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()");
    bool returned = false;
    std::thread([&] {
        native();
        returned = true;
    }).join();
    EXPECT_TRUE(returned);
}

TEST_F(UnhandledExceptionBindings, AnExceptionEscapingTheMainThreadStopsTheProcess)
{
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, SetUp included, so it does not depend on forking a process that may have other
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ScriptApi::RuntimeInvoke(CrewMethod("Work"), nullptr, nullptr, nullptr),
                 "An exception escaped all script code on the main thread");
}
