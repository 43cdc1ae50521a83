/*
 * Exercises calls from native code into script methods: how arguments and results are passed, and
 * where exceptions end up. Most calls look a method up on the Derived test class and go through
 * RuntimeInvoke, which returns the result and reports a raised exception through an optional slot.
 * Without a slot, the exception goes to the subscribers of the current domain instead. The last
 * test records those notifications in a list shared by its handlers, which has to be cleared
 * before each stage.
 */
#include "ScriptRuntime/ScriptRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptDomain.h"
#include "scriptruntime/ScriptTestClasses.h"

using namespace ScriptTests;

namespace {

// Finds the method by name and argument count. A null result can mean a void method, a null
// reference or a raised exception, so callers look at the exception slot to tell them apart. A
// failed lookup is recorded but does not stop here: RuntimeInvoke takes a null method and returns
// null.
ScriptObject* Invoke(const char* name, int count, ScriptObject* target, void** args, ScriptObject** exception)
{
    ScriptMethod* method = ScriptApi::FindMethod(ClassNamed("Derived"), name, count, 0);
    EXPECT_NE(method, nullptr) << name;
    return ScriptApi::RuntimeInvoke(method, target, args, exception);
}

// Creation and construction are separate steps: NewObject alone does not run the constructor,
// which is why it is called here explicitly.
ScriptObject* NewDerived()
{
    ScriptObject* object = ScriptApi::NewObject(ClassNamed("Derived"));
    ScriptApi::RunDefaultConstructor(object, nullptr);
    return object;
}

}  // namespace

TEST(ScriptInvocation, ArgumentsAndResultsFollowTheConvention)
{
    ScriptObject* target = NewDerived();
    ScriptObject* exception = nullptr;

    // Value types by address, results boxed.
    int32_t value = 21;
    // Each entry is the address of the value, not the value itself. The target is null because
    // Twice is called without an instance.
    void* twiceArgs[] = {&value};
    ScriptObject* twice = Invoke("Twice", 1, nullptr, twiceArgs, &exception);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(twice), ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Int32"));
    // Unbox yields the address of the value in the box, so the cast must name the exact type,
    // which is why the class is compared first.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(twice)), 42);

    // A by-reference value-type argument is changed in place.
    Vec2 point{2.0f, 3.0f};
    float factor = 2.0f;
    void* scaleArgs[] = {&point, &factor};
    EXPECT_EQ(Invoke("Scale", 2, target, scaleArgs, &exception), nullptr);  // void
    EXPECT_EQ(exception, nullptr);
    // Both components were multiplied by the factor in the caller's own variable: (2, 3) times 2
    // is (4, 6).
    EXPECT_EQ(point.x, 4.0f);
    EXPECT_EQ(point.y, 6.0f);
    // The method records which parameters it writes through.
    ScriptMethod* scale = ScriptApi::FindMethod(ClassNamed("Derived"), "Scale", 2, 0);
    EXPECT_TRUE(scale->ParamIsByRef(0));
    EXPECT_FALSE(scale->ParamIsByRef(1));
    // Scale has parameters 0 and 1 only; an index past the last is answered with false.
    EXPECT_FALSE(scale->ParamIsByRef(2));
    EXPECT_FALSE(ScriptApi::FindMethod(ClassNamed("Derived"), "Echo", 1, 0)->ParamIsByRef(0));

    ScriptObject* where = Invoke("Where", 0, target, nullptr, &exception);
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(where), ClassNamed("Vec2"));
    EXPECT_EQ(static_cast<Vec2*>(ScriptRuntime::Unbox(where))->y, 2.5f);
    ScriptObject* gear = Invoke("CurrentGear", 0, target, nullptr, &exception);
    EXPECT_EQ(*static_cast<Gear*>(ScriptRuntime::Unbox(gear)), Gear::First);

    // Reference types by the object itself.
    ScriptString* text = ScriptApi::NewStringUtf8("");
    void* echoArgs[] = {text};
    // Pointers are compared: the very same object comes back, not an equal string.
    EXPECT_EQ(Invoke("Echo", 1, target, echoArgs, &exception), text);
    // Inherited methods are called on the derived object.
    EXPECT_EQ(ScriptApi::RuntimeInvoke(ScriptApi::FindMethod(ClassNamed("Derived"), "Fire", 0, 0), target, nullptr,
                                       &exception),
              nullptr);
    EXPECT_EQ(static_cast<Derived*>(target)->baseValue, 8);
    // No method: nothing is called.
    exception = target;
    // The slot was filled with an unrelated object beforehand, so finding it null shows that it is
    // cleared even when there is nothing to call.
    EXPECT_EQ(ScriptApi::RuntimeInvoke(nullptr, target, nullptr, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);
}

TEST(ScriptInvocation, RaisedExceptionsLandInTheSlotAfterNativeFramesUnwind)
{
    ScriptObject* target = NewDerived();
    // The counter is static and outlives a single test, so it is reset before each count.
    FrameProbe::Destroyed() = 0;
    ScriptObject* exception = nullptr;
    ScriptObject* result =
        ScriptApi::RuntimeInvoke(ScriptApi::FindMethod(ClassNamed("Base"), "Raise", 0, 0), target, nullptr, &exception);
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(exception)), "NullReferenceException");
    EXPECT_EQ(MessageOf(exception), "binding failed: from Raise");
    // The probe in the native frame was destroyed by the time RuntimeInvoke returned, so raising
    // unwinds the C++ stack instead of jumping over it.
    EXPECT_EQ(FrameProbe::Destroyed(), 1);

    // The script caller catches what the binding raised; both frames unwound.
    FrameProbe::Destroyed() = 0;
    // The slot still holds the exception from the call above. It ends up null because an exception
    // caught inside script code does not reach the invoker.
    ScriptObject* caught = Invoke("CatchFromBinding", 0, target, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(ScriptStringToUtf8(static_cast<ScriptString*>(caught)), "binding failed: caught");
    EXPECT_EQ(FrameProbe::Destroyed(), 2);
}

TEST(ScriptInvocation, FaultsThatWouldEscapeBecomeScriptExceptions)
{
    ScriptObject* exception = nullptr;
    // An instance method without a target.
    EXPECT_EQ(Invoke("Where", 0, nullptr, nullptr, &exception), nullptr);
    // The missing target is reported through the slot as an exception, and the call returns null.
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(exception)), "NullReferenceException");

    // A native C++ exception thrown by script code.
    EXPECT_EQ(Invoke("ThrowNative", 0, NewDerived(), nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    // A C++ exception has no script class of its own, so it arrives as the plain Exception class
    // carrying the native message.
    EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(exception)), "Exception");
    EXPECT_EQ(MessageOf(exception), "native failure");

    // A method without a body (an interface method called directly).
    ScriptMethod* abstract = ScriptApi::FindMethod(
        ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System.Collections", "IEnumerator"), "MoveNext", 0, 0);
    EXPECT_EQ(ScriptApi::RuntimeInvoke(abstract, NewDerived(), nullptr, &exception), nullptr);
    EXPECT_NE(exception, nullptr);

    // Without an exception slot nothing escapes either.
    EXPECT_EQ(Invoke("ThrowNative", 0, NewDerived(), nullptr, nullptr), nullptr);
}

TEST(ScriptInvocation, ConstructorExceptionsAreStoredOrLogged)
{
    // The logger is global, so the destructor removes it on every way out of the test, including
    // the early return of a failed ASSERT.
    struct Guard {
        ~Guard() { ScriptApi::SetExceptionLogger(nullptr); }
    } guard;
    ScriptObject* exception = nullptr;
    ScriptApi::RunDefaultConstructor(ScriptApi::NewObject(ClassNamed("Grumpy")), &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(MessageOf(exception), "grumpy");
    // A constructor that succeeds clears the slot, which still held the exception from Grumpy.
    ScriptApi::RunDefaultConstructor(NewDerived(), &exception);
    EXPECT_EQ(exception, nullptr);

    // Without a logger the error is reported; with one it gets context 0 and no prefix.
    {
        // The inner scope ends the capture before the logger is installed, so the output must be
        // read inside it.
        ConsoleCapture console;
        ScriptApi::RunDefaultConstructorLogged(ScriptApi::NewObject(ClassNamed("Grumpy")));
        EXPECT_NE(ConsoleCapture::Text().find("ArgumentException: grumpy"), std::string::npos) << ConsoleCapture::Text();
    }
    // Statics can be used by a lambda without captures. The starting values differ from the
    // expected 0 and empty string, so the checks below prove that the logger received them.
    static int logged = 0;
    static InstanceID context = -1;
    static std::string prefix = "unset";
    ScriptApi::SetExceptionLogger([](ScriptObject*, InstanceID id, const char* text) {
        ++logged;
        context = id;
        prefix = text;
    });
    ScriptApi::RunDefaultConstructorLogged(ScriptApi::NewObject(ClassNamed("Grumpy")));
    ScriptApi::RunDefaultConstructorLogged(NewDerived());
    // Two constructors ran but only Grumpy raised, so the logger is called once.
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(context, 0);
    EXPECT_EQ(prefix, "");
}

namespace {

// Handlers are plain functions with no user data, so they share this list to record the order in
// which they ran.
std::vector<std::string>& UnhandledSeen()
{
    static std::vector<std::string> seen;
    return seen;
}

// The entry gets a prefix only when there is a sender, so comparing with the bare message also
// checks that the sender is null.
void NoteUnhandled(ScriptObject* sender, System::UnhandledExceptionEventArgs* args)
{
    UnhandledSeen().push_back(std::string(sender == nullptr ? "" : "sender ") +
                              MessageOf(args->get_ExceptionObject()));
}

// Notes its run before raising, since nothing after the raise would execute.
void FailWhileHandling(ScriptObject*, System::UnhandledExceptionEventArgs*)
{
    UnhandledSeen().push_back("failing");
    ScriptApi::RaiseArgumentException("handler failed");
}

}  // namespace

TEST(ScriptInvocation, AnExceptionNoCallerTakesReachesTheDomainsSubscribers)
{
    ScriptDomain* domain = ScriptApi::CurrentDomain();
    auto* note = System::UnhandledExceptionEventHandler::New(&NoteUnhandled);
    auto* failing = System::UnhandledExceptionEventHandler::New(&FailWhileHandling);
    // The handles keep both delegates alive through the collection below, because the same
    // pointers are passed to the removals at the end.
    const uint32_t keepNote = ScriptApi::NewStrongHandle(note);
    const uint32_t keepFailing = ScriptApi::NewStrongHandle(failing);
    domain->add_UnhandledException(note);
    domain->add_UnhandledException(note);
    UnhandledSeen().clear();

    EXPECT_EQ(Invoke("ThrowNative", 0, NewDerived(), nullptr, nullptr), nullptr);
    EXPECT_EQ(UnhandledSeen(), (std::vector<std::string>{"native failure", "native failure"}))
        << "added twice, called twice, without a sender";

    // Taken by the caller: not unhandled.
    ScriptObject* exception = nullptr;
    // With a slot supplied the subscribers are not told, so the list stays at the two entries from
    // before.
    Invoke("ThrowNative", 0, NewDerived(), nullptr, &exception);
    EXPECT_NE(exception, nullptr);
    EXPECT_EQ(UnhandledSeen().size(), 2u);

    // A subscriber that raises ends the event; the call still returns.
    domain->remove_UnhandledException(note);
    // One of the two note subscriptions was just removed, so the order becomes note, failing,
    // note. The raise in the second keeps the third from running, which leaves two entries.
    domain->add_UnhandledException(failing);
    domain->add_UnhandledException(note);
    UnhandledSeen().clear();
    ScriptApi::CollectGarbage(0);  // the subscribers survive a collection
    EXPECT_EQ(Invoke("ThrowNative", 0, NewDerived(), nullptr, nullptr), nullptr);
    EXPECT_EQ(UnhandledSeen(), (std::vector<std::string>{"native failure", "failing"}));

    // Each removal takes away one subscription, so note, which was added twice, has to be removed
    // twice before the list of subscribers is empty.
    domain->remove_UnhandledException(note);
    domain->remove_UnhandledException(failing);
    domain->remove_UnhandledException(note);
    UnhandledSeen().clear();
    Invoke("ThrowNative", 0, NewDerived(), nullptr, nullptr);
    EXPECT_TRUE(UnhandledSeen().empty());
    ScriptApi::FreeHandle(keepNote);
    ScriptApi::FreeHandle(keepFailing);
}
