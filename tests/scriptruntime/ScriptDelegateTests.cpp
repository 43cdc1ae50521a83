/*
 * Checks script delegates: which targets and methods they accept, how they combine, compare and
 * are removed, and how they keep their targets alive. Each listener method that runs adds a tagged
 * entry to the shared Calls log, so the order of the log shows the order of invocation. Most
 * delegates come from OnValueOf, are chained by Combined and are run by CallsOf, which empties the
 * log first. RaisedBy turns a script exception into a class name for the cases that must fail.
 */
#include "ScriptRuntime/ScriptDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace DelegateTests {

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Counts for all listeners of the process, so it is set to zero before it is compared with an
// exact number.
int& Finalized()
{
    static int count = 0;
    return count;
}

// The entries say who ran and with what: the listener with id 2 called with 5 logs "L2:5", the
// static method "S:5" and the free function "P:5".
class Listener : public ScriptObject {
public:
    int32_t id;
    void OnValue(int32_t value) { Calls().push_back("L" + std::to_string(id) + ":" + std::to_string(value)); }
    void OnListener(Listener* other) { Calls().push_back("with L" + std::to_string(other->id)); }
    // Takes the same parameter as OnValue, so both can stand in one IntHandler chain.
    void Fail(int32_t)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "InvalidCastException", "listener failed");
    }
    static void OnStatic(int32_t value) { Calls().push_back("S:" + std::to_string(value)); }
    // Not among the registered methods below, yet the collector test expects it to run once when a
    // listener is collected.
    void Finalize() { ++Finalized(); }
};

class Derived : public Listener {};
class Stranger : public ScriptObject {};

class IntHandler : public DelegateType<IntHandler, int32_t> {};
// Has the same parameters as IntHandler but is a class of its own, which is what makes combining
// the two an error.
class OtherIntHandler : public DelegateType<OtherIntHandler, int32_t> {};
class FloatHandler : public DelegateType<FloatHandler, float> {};
// Passes a Derived, so it can be bound to OnListener: whatever it passes is also a Listener.
class DerivedHandler : public DelegateType<DerivedHandler, Derived*> {};

void Plain(int32_t value) { Calls().push_back("P:" + std::to_string(value)); }

}  // namespace DelegateTests

ORVANE_SCRIPT_CLASS(DelegateTests::Listener, System::Object, FIELD(id), METHOD(OnValue), METHOD(OnListener),
                    METHOD(Fail), METHOD(OnStatic));
ORVANE_SCRIPT_CLASS(DelegateTests::Derived, DelegateTests::Listener);
ORVANE_SCRIPT_CLASS(DelegateTests::Stranger, System::Object);
ORVANE_SCRIPT_CLASS(DelegateTests::IntHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(DelegateTests::OtherIntHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(DelegateTests::FloatHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(DelegateTests::DerivedHandler, System::MulticastDelegate);

namespace {

using namespace DelegateTests;

ScriptMethod* MethodOf(const char* name)
{
    return ScriptClassOf<Listener*>()->FindMethod(name, -1, 0);
}

template <class T = Listener>
T* NewListener(int32_t id)
{
    T* listener = NewScriptObject<T>();
    listener->id = id;
    return listener;
}

// Each call makes a new delegate, so the tests can rely on two of them being equal without being
// the same object.
IntHandler* OnValueOf(Listener* listener) { return IntHandler::New(listener, MethodOf("OnValue")); }

// "Namespace.Class" of what the call raised; "" when nothing was.
std::string RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        ScriptClass* klass = error.Object()->GetClass();
        return std::string(klass->Namespace()) + "." + klass->Name();
    }
    return "";
}

// Starts from null, and combining null with a part gives that part, so a list of one returns the
// part itself. The cast back holds because only IntHandlers go in.
IntHandler* Combined(std::initializer_list<IntHandler*> parts)
{
    ScriptDelegate* combined = nullptr;
    for (IntHandler* part : parts)
        combined = ScriptDelegate::Combine(combined, part);
    return static_cast<IntHandler*>(combined);
}

// Returns a copy of the log, so a later run does not change an earlier result. The handler must be
// an IntHandler because of the cast; null gives an empty list.
std::vector<std::string> CallsOf(ScriptDelegate* handler)
{
    Calls().clear();
    if (handler != nullptr)
        static_cast<IntHandler*>(handler)->Invoke(5);
    return Calls();
}

}  // namespace

TEST(ScriptDelegate, CombinedDelegatesRunInCombineOrderAndRemovalTakesTheLastEqualOccurrence)
{
    Listener* first = NewListener(1);
    Listener* second = NewListener(2);
    IntHandler* plain = IntHandler::New(&Plain);
    IntHandler* all = Combined({OnValueOf(first), plain, OnValueOf(first), OnValueOf(second)});
    EXPECT_EQ(all->InvocationCount(), 4);
    EXPECT_EQ(CallsOf(all), (std::vector<std::string>{"L1:5", "P:5", "L1:5", "L2:5"}));
    // A combined delegate reports the target of its last entry, here the second listener.
    EXPECT_EQ(all->get_Target(), second);

    // An equal delegate (a new one for the same target and method) is removed
    // at its last occurrence; a run is removed as a whole.
    ScriptDelegate* fewer = ScriptDelegate::Remove(all, OnValueOf(first));
    // From L1, P, L1, L2 the third entry goes, leaving L1, P, L2; taking the first match instead
    // would have left P, L1, L2.
    EXPECT_EQ(CallsOf(fewer), (std::vector<std::string>{"L1:5", "P:5", "L2:5"}));
    EXPECT_EQ(CallsOf(all).size(), 4u) << "the source is left as it was";
    // The run P, L2 matches the last two entries of L1, P, L2, so both go at once and L1 remains.
    ScriptDelegate* rest = ScriptDelegate::Remove(fewer, Combined({plain, OnValueOf(second)}));
    EXPECT_EQ(CallsOf(rest), (std::vector<std::string>{"L1:5"}));

    // Removing what is not there gives the source; removing everything gives null.
    EXPECT_EQ(ScriptDelegate::Remove(rest, OnValueOf(second)), rest);
    // These compare pointers: when nothing is removed, the result is the source object itself and
    // not an equal copy.
    EXPECT_EQ(ScriptDelegate::Remove(rest, nullptr), rest);
    EXPECT_EQ(ScriptDelegate::Remove(rest, OnValueOf(first)), nullptr);
    EXPECT_EQ(ScriptDelegate::Combine(nullptr, plain), plain);
    EXPECT_EQ(ScriptDelegate::Combine(plain, nullptr), plain);
}

TEST(ScriptDelegate, DelegatesAreEqualWhenTheirTargetsAndMethodsAre)
{
    Listener* first = NewListener(1);
    EXPECT_TRUE(ScriptDelegate::Equal(OnValueOf(first), OnValueOf(first)));
    // The other listener has the same id but is a different object, so targets compare by identity
    // and not by their fields.
    EXPECT_FALSE(ScriptDelegate::Equal(OnValueOf(first), OnValueOf(NewListener(1))));
    EXPECT_FALSE(ScriptDelegate::Equal(OnValueOf(first), IntHandler::New(first, MethodOf("Fail"))));
    EXPECT_TRUE(ScriptDelegate::Equal(IntHandler::New(&Plain), IntHandler::New(&Plain)));
    EXPECT_TRUE(ScriptDelegate::Equal(IntHandler::New(nullptr, MethodOf("OnStatic")),
                                      IntHandler::New(nullptr, MethodOf("OnStatic"))));
    // The number of entries counts as well: a chain of two equal delegates is not equal to one of
    // them.
    EXPECT_FALSE(ScriptDelegate::Equal(Combined({OnValueOf(first), OnValueOf(first)}), OnValueOf(first)));
}

TEST(ScriptDelegate, MethodsAndTargetsAreCheckedWhenADelegateIsMade)
{
    Listener* listener = NewListener(1);
    struct Case {
        const char* name;
        std::function<void()> make;
        // A dot stands for no exception, because the loop below turns the empty string from
        // RaisedBy into one.
        const char* raised;
    };
    // Parameter types need not be identical: a handler that passes a Derived may call a method
    // taking a Listener. There is no numeric conversion, though, so a float handler cannot take an
    // int method.
    const Case cases[] = {
        {"instance method", [&] { OnValueOf(listener); }, "."},
        {"target of a derived class", [&] { OnValueOf(NewListener<Derived>(2)); }, "."},
        {"static method", [&] { IntHandler::New(nullptr, MethodOf("OnStatic")); }, "."},
        {"base-class parameter", [&] { DerivedHandler::New(listener, MethodOf("OnListener")); }, "."},
        {"null method", [&] { IntHandler::New(listener, nullptr); }, "System.ArgumentNullException"},
        {"null function", [&] { IntHandler::New(static_cast<void (*)(int32_t)>(nullptr)); },
         "System.ArgumentNullException"},
        {"instance method without target", [&] { IntHandler::New(nullptr, MethodOf("OnValue")); },
         "System.ArgumentNullException"},
        {"target of another class", [&] { IntHandler::New(NewScriptObject<Stranger>(), MethodOf("OnValue")); },
         "System.ArgumentException"},
        {"static method with a target", [&] { IntHandler::New(listener, MethodOf("OnStatic")); },
         "System.ArgumentException"},
        {"other parameter type", [&] { FloatHandler::New(listener, MethodOf("OnValue")); },
         "System.ArgumentException"},
        {"derived-class parameter", [&] { IntHandler::New(listener, MethodOf("OnListener")); },
         "System.ArgumentException"},
    };
    for (const Case& c : cases)
    {
        const std::string raised = RaisedBy(c.make);
        EXPECT_EQ(raised.empty() ? "." : raised, c.raised) << c.name;
    }
    // The signatures agree and both delegates are valid by themselves, so the error comes from
    // their different classes.
    EXPECT_EQ(RaisedBy([] { ScriptDelegate::Combine(IntHandler::New(&Plain), OtherIntHandler::New(&Plain)); }),
              "System.ArgumentException");
}

TEST(ScriptDelegate, ACallsExceptionPropagatesAndTheLaterEntriesAreNotCalled)
{
    Listener* listener = NewListener(1);
    // Fail stands first, so an empty log proves that the entry behind it never ran.
    IntHandler* handler = Combined({IntHandler::New(listener, MethodOf("Fail")), OnValueOf(listener)});
    // Cleared by hand since CallsOf is not used here: the exception would leave it before it could
    // return the log.
    Calls().clear();
    EXPECT_EQ(RaisedBy([&] { handler->Invoke(3); }), "System.InvalidCastException");
    EXPECT_TRUE(Calls().empty());
}

TEST(ScriptDelegate, TheCollectorKeepsTheTargetWhileTheDelegateLives)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    Finalized() = 0;
    // The listener is reachable only through the delegate chain, and the chain only through this
    // handle, so its survival depends on the collector following the delegate to its target.
    const uint32_t handle = runtime.Handles().NewStrong(Combined({OnValueOf(NewListener(7)), IntHandler::New(&Plain)}));
    runtime.Collect();
    EXPECT_EQ(Finalized(), 0);
    // The delegate is fetched again through its handle and invoked, which shows that the target is
    // still usable after the collection and not merely unfinalized.
    EXPECT_EQ(CallsOf(static_cast<ScriptDelegate*>(runtime.Handles().Target(handle))), (std::vector<std::string>{"L7:5", "P:5"}));

    runtime.Handles().Free(handle);
    runtime.Collect();
    // Freeing the handle cut the last reference to the chain, so its single listener is finalized
    // exactly once.
    EXPECT_EQ(Finalized(), 1);
}
