/*
 * Checks that C++ coroutine methods act as script enumerators: lazy, one yield per MoveNext, ended
 * by an exception and destroyed by the collector. CallCoroutine gets the enumerator by invoking
 * the method through the runtime, then MoveNext and Current drive it through the enumerator
 * interface. A step must succeed before Current has a yielded value to give. The exception slot
 * tells a normal end from a failed body, as MoveNext gives false for both.
 */
#include "ScriptRuntime/ScriptCoroutine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace CoroutineTests {

// Counts the bodies destroyed while suspended.
struct BodyGuard {
    // The count is shared by the whole process, so a test that relies on it has to set it to zero
    // first.
    static int& Destroyed()
    {
        static int count = 0;
        return count;
    }
    ~BodyGuard() { ++Destroyed(); }
};

class Countdown : public ScriptObject {
public:
    // Goes up on each pass of the loop in Run, which lets a test see whether the body has run at
    // all.
    int32_t steps;

    // The parameter is copied into the coroutine frame, so it remains valid between steps. Run(2)
    // yields 2, 1, "lift-off" and null, and leaves steps at 2.
    OrvaneEngine::IEnumerator Run(int32_t from)
    {
        for (int32_t i = from; i > 0; --i) {
            ++steps;
            co_yield i;
        }
        co_yield "lift-off";
        // A yielded null is a step like any other: MoveNext gives true and Current is null, which
        // differs from reaching the end.
        co_yield nullptr;
    }
    OrvaneEngine::IEnumerator RaiseOnSecondStep()
    {
        co_yield static_cast<ScriptObject*>(this);
        ScriptApi::RaiseArgumentException("stalled");
    }
    OrvaneEngine::IEnumerator Guarded()
    {
        // The guard is constructed by the first MoveNext and lives in the coroutine frame across
        // both yields. An enumerator that was never advanced has no guard to count.
        BodyGuard guard;
        co_yield nullptr;
        co_yield nullptr;
    }
    void NotACoroutine() {}
};

}  // namespace CoroutineTests

ORVANE_SCRIPT_CLASS(CoroutineTests::Countdown, System::Object, FIELD(steps), METHOD(Run), METHOD(RaiseOnSecondStep),
                    METHOD(Guarded), METHOD(NotACoroutine));

namespace {

using CoroutineTests::BodyGuard;
using CoroutineTests::Countdown;

ScriptMethod* CountdownMethod(const char* name)
{
    // The count of -1 lets one helper find both Run, which has a parameter, and the methods that
    // have none.
    return ScriptApi::FindMethod(ScriptClassOf<Countdown*>(), name, -1, 0);
}

ScriptMethod* EnumeratorMethod(const char* name)
{
    return ScriptApi::FindMethod(ScriptRuntime::Get().EnumeratorClass(), name, 0, 0);
}

// The enumerator a coroutine method returns, called through the runtime.
ScriptObject* CallCoroutine(Countdown* target, const char* name, void** args = nullptr)
{
    ScriptObject* exception = nullptr;
    ScriptObject* enumerator = ScriptApi::RuntimeInvoke(CountdownMethod(name), target, args, &exception);
    // No exception can come from the body at this point, because the call only makes the
    // enumerator; even RaiseOnSecondStep has to succeed here.
    EXPECT_EQ(exception, nullptr);
    return enumerator;
}

// MoveNext through the interface, as the engine calls it.
bool MoveNext(ScriptObject* enumerator, ScriptObject** exception)
{
    // Resolves the interface method to the implementation for this object's own class, which is
    // what has to be invoked.
    ScriptMethod* moveNext = ScriptApi::ObjectVirtualMethod(enumerator, EnumeratorMethod("MoveNext"));
    ScriptObject* result = ScriptApi::RuntimeInvoke(moveNext, enumerator, nullptr, exception);
    // The result is a boxed bool, and null counts as false, so a call that raised reads as the end
    // of the enumeration. Callers must look at the exception slot to tell the two apart.
    return result != nullptr && *static_cast<bool*>(ScriptRuntime::Unbox(result));
}

ScriptObject* Current(ScriptObject* enumerator)
{
    ScriptMethod* getCurrent = ScriptApi::ObjectVirtualMethod(enumerator, EnumeratorMethod("get_Current"));
    return ScriptApi::RuntimeInvoke(getCurrent, enumerator, nullptr, nullptr);
}

// A readable form of a yielded value.
std::string Describe(ScriptObject* value)
{
    if (value == nullptr)
        return "null";
    ScriptClass* klass = ScriptApi::ObjectClass(value);
    if (klass == ScriptClassOf<int32_t>())
        return std::to_string(*static_cast<int32_t*>(ScriptRuntime::Unbox(value)));
    if (klass == ScriptRuntime::Get().StringClass())
        return ScriptStringToUtf8(static_cast<ScriptString*>(value));
    return ScriptApi::ClassName(klass);
}

TEST(ScriptCoroutine, CoroutineMethodsAreRecognisedAsReturningAnEnumerator)
{
    EXPECT_TRUE(ScriptApi::MethodReturnsEnumerator(CountdownMethod("Run")));
    EXPECT_FALSE(ScriptApi::MethodReturnsEnumerator(CountdownMethod("NotACoroutine")));
    ScriptClass* iterator = ScriptApi::ObjectClass(CallCoroutine(NewScriptObject<Countdown>(), "Guarded"));
    EXPECT_TRUE(ScriptApi::ClassIsSubclassOf(iterator, ScriptRuntime::Get().EnumeratorClass()));
}

TEST(ScriptCoroutine, BodyRunsLazilyOneYieldPerMoveNext)
{
    auto* countdown = NewScriptObject<Countdown>();
    int32_t from = 2;
    void* args[] = {&from};
    ScriptObject* enumerator = CallCoroutine(countdown, "Run", args);
    ASSERT_NE(enumerator, nullptr);
    EXPECT_EQ(countdown->steps, 0);  // nothing ran yet

    std::vector<std::string> seen;
    ScriptObject* exception = nullptr;
    while (MoveNext(enumerator, &exception))
        seen.push_back(Describe(Current(enumerator)));
    // The loop also stops when a step raises, so this check shows that it stopped at the real end.
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "1", "lift-off", "null"}));
    EXPECT_EQ(countdown->steps, 2);
    EXPECT_FALSE(MoveNext(enumerator, &exception));  // finished stays finished
}

TEST(ScriptCoroutine, ExceptionInTheBodyLeavesMoveNextAndEndsTheEnumerator)
{
    auto* countdown = NewScriptObject<Countdown>();
    ScriptObject* enumerator = CallCoroutine(countdown, "RaiseOnSecondStep");
    ScriptObject* exception = nullptr;
    ASSERT_TRUE(MoveNext(enumerator, &exception));
    EXPECT_EQ(Current(enumerator), countdown);
    EXPECT_FALSE(MoveNext(enumerator, &exception));
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(exception)), "ArgumentException");
    // The slot still holds the ArgumentException when this call starts, so the null expected next
    // shows that the invoke resets it and that the failed body is not resumed.
    EXPECT_FALSE(MoveNext(enumerator, &exception));
    EXPECT_EQ(exception, nullptr);

    // Reset is refused: a body cannot be rewound.
    ScriptMethod* reset = ScriptApi::ObjectVirtualMethod(enumerator, EnumeratorMethod("Reset"));
    ScriptApi::RuntimeInvoke(reset, enumerator, nullptr, &exception);
    EXPECT_NE(exception, nullptr);
}

TEST(ScriptCoroutine, UnreachableEnumeratorDestroysItsSuspendedBody)
{
    BodyGuard::Destroyed() = 0;
    auto* countdown = NewScriptObject<Countdown>();
    // Holds the target through both collections, so that the enumerator is the only object whose
    // reachability changes.
    const uint32_t keep = ScriptApi::NewStrongHandle(countdown);
    ScriptObject* enumerator = CallCoroutine(countdown, "Guarded");
    ScriptObject* exception = nullptr;
    // The body has to be advanced once, or there would be no guard in its frame and the count
    // would stay 0.
    ASSERT_TRUE(MoveNext(enumerator, &exception));
    const uint32_t handle = ScriptApi::NewStrongHandle(enumerator);
    ScriptRuntime::Get().Collect();
    EXPECT_EQ(BodyGuard::Destroyed(), 0);  // still held
    EXPECT_EQ(Describe(Current(enumerator)), "null");

    ScriptApi::FreeHandle(handle);
    // The local variable still contains the enumerator's address, yet the body is expected to go:
    // a C++ local does not keep the object alive here, so the pointer must not be used afterwards.
    ScriptRuntime::Get().Collect();
    EXPECT_EQ(BodyGuard::Destroyed(), 1);
    ScriptApi::FreeHandle(keep);
}

}  // namespace
