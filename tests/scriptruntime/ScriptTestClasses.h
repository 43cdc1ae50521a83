/*
 * Gives the script runtime tests a small set of script types to create, reflect over, invoke,
 * raise from and collect. The type bodies come first, then the registrations that publish them to
 * the runtime, then helpers that look the registered types up. Node and Tagged hold references in
 * different kinds of place, Base and Derived bring overloads and inheritance, and FrameProbe
 * counts unwound native frames. The function-local counters and s_Root belong to the whole test
 * program, so a test sees what earlier ones left there.
 */
#pragma once

// Script classes shared by the script runtime tests. Include it from exactly
// one source file per test program: it registers the classes.

#include <cstdint>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace ScriptTests {

struct Vec2 {
    float x = 1.5f;
    float y = 2.5f;
};

// A value type holding a reference: arrays and fields of it are traced.
struct Tagged {
    int32_t id;
    ScriptString* tag;
};

enum class Gear : uint8_t { Reverse, Neutral, First };
// Big is 1099511627776, more than 32 bits can hold, so reading the enum through an int32_t would
// lose it.
enum class Wide : int64_t { Big = 1ll << 40 };

class Node : public ScriptObject {
public:
    Node* next;
    ScriptString* label;
    Tagged tagged;
    int32_t value;
    static Node* s_Root;
};

// Counts the destructors of native frames left by a raised exception.
struct FrameProbe {
    // Nothing here resets the count, so a check has to take the value before the raise and compare
    // the difference.
    static int& Destroyed()
    {
        static int count = 0;
        return count;
    }
    ~FrameProbe() { ++Destroyed(); }
};

// A binding body: native frames with destructors, then a raise.
inline void FailingBinding(const char* text)
{
    FrameProbe probe;
    ScriptApi::RaiseNullReferenceException("binding failed: %s", text);
}

class Base : public ScriptObject {
public:
    int32_t baseValue = 7;
    void Fire() { baseValue += 1; }
    void Fire(int32_t amount) { baseValue += amount; }
    void Reset() { baseValue = 0; }
    static int32_t Twice(int32_t value) { return value * 2; }
    void Raise() { FailingBinding("from Raise"); }
};

class Derived : public Base {
public:
    float speed = 3.0f;
    Vec2 position;
    void Fire(int32_t, int32_t) {}
    void Go(int32_t) {}
    void Go() {}
    void Scale(Vec2& value, float factor)
    {
        value.x *= factor;
        value.y *= factor;
    }
    Vec2 Where() const { return position; }
    Gear CurrentGear() { return Gear::First; }
    ScriptString* Echo(ScriptString* text) { return text; }
    // Calls a failing binding and catches its exception like script code does.
    ScriptString* CatchFromBinding()
    {
        // Two probes are destroyed before the handler runs, the one in this block and the one in
        // FailingBinding, so Destroyed() grows by 2. The final return is reached only if the raise
        // comes back without throwing.
        try
        {
            FrameProbe probe;
            FailingBinding("caught");
        }
        catch (const ScriptException& error)
        {
            return static_cast<System::Exception*>(error.Object())->_message;
        }
        return nullptr;
    }
    void ThrowNative() { throw std::runtime_error("native failure"); }
    bool MoveNext() { return false; }
    ScriptObject* get_Current() { return nullptr; }
    System::Collections::IEnumerator* Countdown() { return nullptr; }
    Node* AllocateAndCollect(Node* argument);
};

class Marker : public System::Attribute {};

class Tracked : public ScriptObject {
public:
    int32_t payload;
    static int& Finalized()
    {
        static int count = 0;
        return count;
    }
    void Finalize() { ++Finalized(); }
};

// Its constructor raises.
class Grumpy : public ScriptObject {
public:
    Grumpy() { ScriptApi::RaiseArgumentException("grumpy"); }
};

class Wrapper : public OrvaneEngine::Object {
public:
    float extra;
};

}  // namespace ScriptTests

inline ScriptTests::Node* ScriptTests::Node::s_Root = nullptr;

ORVANE_SCRIPT_STRUCT(ScriptTests::Vec2, FIELD(x), FIELD(y));
ORVANE_SCRIPT_STRUCT(ScriptTests::Tagged, FIELD(id), FIELD(tag));
ORVANE_SCRIPT_ENUM(ScriptTests::Gear);
ORVANE_SCRIPT_ENUM(ScriptTests::Wide);
ORVANE_SCRIPT_CLASS(ScriptTests::Marker, System::Attribute);
// PRIVATE_FIELD registers value as private although the C++ member is public; the registration,
// not the class body, carries access and attributes.
ORVANE_SCRIPT_CLASS(ScriptTests::Node, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(next), FIELD(label, ScriptTests::Marker), FIELD(tagged), PRIVATE_FIELD(value, System::NonSerializedAttribute),
                    STATIC_FIELD(s_Root));
// Fire has two overloads, so its plain name does not pick one function; METHOD_SIG selects each by
// its signature.
ORVANE_SCRIPT_CLASS(ScriptTests::Base, System::Object, FIELD(baseValue), METHOD_SIG(Fire, void()),
                    METHOD_SIG(Fire, void(int32_t)), METHOD(Reset, ScriptTests::Marker), METHOD(Twice), METHOD(Raise));
// IMPLEMENTS states the interface to the runtime only: the C++ class derives from Base alone and
// supplies MoveNext and get_Current as ordinary methods.
ORVANE_SCRIPT_CLASS(ScriptTests::Derived, ScriptTests::Base, CLASS_ATTRIBUTE(ScriptTests::Marker),
                    IMPLEMENTS(System::Collections::IEnumerator), FIELD(speed),
                    PRIVATE_FIELD(position, OrvaneEngine::SerializeField), METHOD_SIG(Fire, void(int32_t, int32_t)),
                    METHOD_SIG(Go, void(int32_t)), METHOD_SIG(Go, void()), METHOD(Scale), METHOD(Where),
                    METHOD(CurrentGear), METHOD(Echo), METHOD(CatchFromBinding), METHOD(ThrowNative),
                    METHOD(MoveNext), METHOD(get_Current), METHOD(Countdown),
                    METHOD(AllocateAndCollect));
ORVANE_SCRIPT_CLASS(ScriptTests::Tracked, System::Object, FIELD(payload));
ORVANE_SCRIPT_CLASS(ScriptTests::Grumpy, System::Object);
ORVANE_SCRIPT_CLASS(ScriptTests::Wrapper, OrvaneEngine::Object, FIELD(extra));

namespace ScriptTests {

// Here made is held by nothing but a local while the collection runs, and it is read again
// afterwards. The sum is right only if both the node and its label survived: with argument->value
// 1 it is 42 + 1 + 4 for "temp" + 3 = 50. The second allocation comes before those reads, so
// memory freed too early could already be reused.
inline Node* Derived::AllocateAndCollect(Node* argument)
{
    auto* made = NewScriptObject<Node>();
    made->value = 42;
    made->label = ScriptString::NewUtf8("temp");
    ScriptRuntime::Get().Collect();
    auto* result = NewScriptObject<Node>();
    result->value = made->value + argument->value + static_cast<int32_t>(ScriptStringToUtf8(made->label).size()) + 3;
    return result;
}

inline ScriptClass* ClassNamed(const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "ScriptTests", name);
}

// The cast is unchecked: pass a non-null object that really is a System::Exception.
inline std::string MessageOf(ScriptObject* exception)
{
    return ScriptStringToUtf8(static_cast<System::Exception*>(exception)->_message);
}

}  // namespace ScriptTests
