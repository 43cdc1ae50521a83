/*
 * Calls a script method by name with no argument or one. InvokeMember and InvokeStatic settle the
 * class and the target, then share InvokeByName, which searches the class and its bases for the
 * first method that fits. Accepts decides whether the argument suits a parameter and prepares what
 * is passed, using Widens and Widen for primitive numbers. An exception raised by the called
 * method is raised again to the caller.
 */
#include "Scripts/EngineApi/SetupCoroutine.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptType.h"

namespace OrvaneEngine {

namespace {
namespace CallByName {

// The boxed value's data follows the object header.
void* BoxedData(ScriptObject* boxed) { return ScriptRuntime::Unbox(boxed); }

// A range test that relies on the numeric kinds being numbered together from char to double.
bool IsPrimitiveNumber(int32_t kind) { return kind >= kTypeChar && kind <= kTypeDouble; }

// Whether a primitive of kind `from` widens to kind `to` without loss of
// range, as the class library's default binder allows.
bool Widens(int32_t from, int32_t to)
{
    // The lists below leave out the source kind itself, since equal classes are handled in Accepts
    // before widening is considered.
    auto any = [to](std::initializer_list<int32_t> kinds) {
        for (int32_t kind : kinds)
            if (kind == to)
                return true;
        return false;
    };
    switch (from)
    {
    case kTypeChar:
        return any({kTypeUInt16, kTypeUInt32, kTypeInt32, kTypeUInt64, kTypeInt64, kTypeSingle, kTypeDouble});
    // Signed kinds never widen to unsigned ones, as a negative value would have no counterpart.
    // Widen relies on this.
    case kTypeSByte: return any({kTypeInt16, kTypeInt32, kTypeInt64, kTypeSingle, kTypeDouble});
    case kTypeByte:
        return any({kTypeChar, kTypeUInt16, kTypeInt16, kTypeUInt32, kTypeInt32, kTypeUInt64, kTypeInt64, kTypeSingle,
                    kTypeDouble});
    case kTypeInt16: return any({kTypeInt32, kTypeInt64, kTypeSingle, kTypeDouble});
    case kTypeUInt16: return any({kTypeUInt32, kTypeInt32, kTypeUInt64, kTypeInt64, kTypeSingle, kTypeDouble});
    case kTypeInt32: return any({kTypeInt64, kTypeSingle, kTypeDouble});
    case kTypeUInt32: return any({kTypeUInt64, kTypeInt64, kTypeSingle, kTypeDouble});
    // Range is kept but precision may not be: the Int64 value 16777217 becomes 16777216 as a
    // Single.
    case kTypeInt64:
    case kTypeUInt64: return any({kTypeSingle, kTypeDouble});
    case kTypeSingle: return to == kTypeDouble;
    default: return false;
    }
}

// A widened primitive: room for the widest kind.
union Widened {
    uint16_t u16;
    int16_t i16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    float f32;
    double f64;
};

// Copies the bytes instead of casting the pointer, so the read depends on neither the alignment
// nor the declared type of the data.
template <class T>
T Read(const void* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The boxed primitive converted to kind `to` (Widens(from, to) holds).
Widened Widen(const void* data, int32_t from, int32_t to)
{
    // Every source fits a signed or unsigned 64-bit integer, or is a float.
    int64_t signedValue = 0;
    // Exactly one of the three holders receives the value, and the two flags say which. Small
    // kinds are sign- or zero-extended on the way: an SByte of -5 is held as the 64-bit -5, a Byte
    // of 200 as 200.
    uint64_t unsignedValue = 0;
    bool isUnsigned = false;
    double floating = 0.0;
    bool isFloat = false;
    switch (from)
    {
    case kTypeChar: unsignedValue = Read<char16_t>(data); isUnsigned = true; break;
    case kTypeSByte: signedValue = Read<int8_t>(data); break;
    case kTypeByte: unsignedValue = Read<uint8_t>(data); isUnsigned = true; break;
    case kTypeInt16: signedValue = Read<int16_t>(data); break;
    case kTypeUInt16: unsignedValue = Read<uint16_t>(data); isUnsigned = true; break;
    case kTypeInt32: signedValue = Read<int32_t>(data); break;
    case kTypeUInt32: unsignedValue = Read<uint32_t>(data); isUnsigned = true; break;
    case kTypeInt64: signedValue = Read<int64_t>(data); break;
    case kTypeUInt64: unsignedValue = Read<uint64_t>(data); isUnsigned = true; break;
    default: floating = Read<float>(data); isFloat = true; break;  // Single
    }
    Widened out{};
    switch (to)
    {
    case kTypeChar:
    // Reads the unsigned holder without checking the flag, because Widens lets only unsigned
    // sources reach the Char, UInt16, UInt32 and UInt64 targets. A new signed-to-unsigned entry
    // there would yield 0 here.
    case kTypeUInt16: out.u16 = static_cast<uint16_t>(unsignedValue); break;
    case kTypeInt16: out.i16 = static_cast<int16_t>(isUnsigned ? static_cast<int64_t>(unsignedValue) : signedValue); break;
    case kTypeInt32: out.i32 = static_cast<int32_t>(isUnsigned ? static_cast<int64_t>(unsignedValue) : signedValue); break;
    case kTypeUInt32: out.u32 = static_cast<uint32_t>(unsignedValue); break;
    case kTypeInt64: out.i64 = isUnsigned ? static_cast<int64_t>(unsignedValue) : signedValue; break;
    case kTypeUInt64: out.u64 = unsignedValue; break;
    case kTypeSingle:
        // A Single source cannot get here, as Single widens to Double alone; so only the Double
        // case looks at isFloat.
        out.f32 = isUnsigned ? static_cast<float>(unsignedValue) : static_cast<float>(signedValue);
        break;
    default:  // Double
        out.f64 = isFloat ? floating : isUnsigned ? static_cast<double>(unsignedValue) : static_cast<double>(signedValue);
        break;
    }
    return out;
}

// Whether the one-parameter method takes the value; *argument is what its
// invocation passes: the object, or a copy of the value (widened when need
// be), so that a method taking its parameter by reference never writes into
// the caller's box (boxed Booleans are shared).
bool Accepts(ScriptMethod* method, ScriptObject* value, std::vector<uint64_t>& copy, void*& argument)
{
    // The method must have exactly one parameter and the value must not be null; InvokeByName
    // checks both first.
    ScriptType* parameter = method->ParamType(0);
    ScriptClass* parameterClass = parameter->Class();
    ScriptClass* valueClass = value->GetClass();
    if (parameterClass->IsReferenceType())
    {
        argument = value;
        // A parameter of type object takes any value, boxed ones included. The argument is set
        // even when the answer is false, so it means something only after true is returned.
        return parameter->Kind() == kTypeObject || valueClass->IsSubclassOf(parameterClass);
    }
    if (valueClass == parameterClass)
    {
        const size_t bytes = static_cast<size_t>(valueClass->InstanceSize() - kScriptObjectHeaderSize);
        // Rounds up to whole 8-byte words, which keeps the copy aligned, and adds a spare one. A
        // 12-byte struct gets 2 + 1 = 3 words, and a size of 0 still gets one, so data() points at
        // real storage.
        copy.assign((bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t) + 1, 0);
        std::memcpy(copy.data(), BoxedData(value), bytes);
        argument = copy.data();
        return true;
    }
    const int32_t from = valueClass->Type()->Kind();
    const int32_t to = parameter->Kind();
    // An enum matches only a parameter of its own class, through the branch above; it is never
    // widened to or from a number.
    if (!IsPrimitiveNumber(from) || !IsPrimitiveNumber(to) || valueClass->IsEnum() || parameterClass->IsEnum() ||
        !Widens(from, to))
        return false;
    const Widened widened = Widen(BoxedData(value), from, to);
    // Two words are 16 bytes, enough for the 8-byte union. Every member starts at offset 0, so the
    // callee finds the value at the start whatever its kind.
    copy.assign(2, 0);
    std::memcpy(copy.data(), &widened, sizeof widened);
    argument = copy.data();
    return true;
}

std::string QualifiedName(const ScriptClass* klass)
{
    return *klass->Namespace() == '\0' ? std::string(klass->Name()) : std::string(klass->Namespace()) + "." + klass->Name();
}

// The runtime's call by name (see SetupCoroutine).
ScriptObject* InvokeByName(ScriptClass* klass, ScriptObject* target, ScriptString* name, ScriptObject* variable,
                           bool wantStatic)
{
    // Checked before the conversion to UTF-8, which needs a string.
    if (name == nullptr)
        ScriptApi::RaiseException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: name");
    const std::string methodName = ScriptStringToUtf8(name);
    ScriptMethod* chosen = nullptr;
    std::vector<uint64_t> copy;
    void* argument = nullptr;
    // Goes from the most derived class upwards, so a fitting method there wins over one in a base.
    // A method with the right name but unsuitable parameters does not end the search.
    for (ScriptClass* each = klass; each != nullptr && chosen == nullptr; each = each->Parent())
    {
        for (const std::unique_ptr<ScriptMethod>& method : each->Methods())
        {
            if (method->IsStatic() != wantStatic || method->IsGenericDefinition() || method->Invoker() == nullptr ||
                methodName != method->Name())
                continue;
            // A null variable means "no argument", so it selects a method without parameters and
            // cannot be passed as a null to a one-parameter method.
            const bool fits = variable == nullptr ? method->ParamCount() == 0
                                                  : method->ParamCount() == 1 &&
                                                        Accepts(method.get(), variable, copy, argument);
            if (fits)
            {
                // The first fit wins, with no search for a closer one. If a Single overload is
                // listed before an Int32 overload, a boxed Int32 goes to the Single one.
                chosen = method.get();
                break;
            }
        }
    }
    if (chosen == nullptr)
        ScriptApi::RaiseException("System", "MissingMethodException", "Method '%s.%s' not found.",
                                  QualifiedName(klass).c_str(), methodName.c_str());
    // For value types the argument points into `copy`, which therefore has to stay alive and
    // unchanged until Invoke returns.
    void* arguments[] = {argument};
    ScriptObject* raised = nullptr;
    ScriptObject* result = ScriptRuntime::Get().Invoke(chosen, target, variable == nullptr ? nullptr : arguments, &raised);
    // Invoke hands the exception back through `raised`; without this check a failed call would
    // look like one that returned a result.
    if (raised != nullptr)
        RaiseScriptException(raised);
    return result;
}

[[noreturn]] void RaiseNullTarget()
{
    ScriptApi::RaiseNullReferenceException("Object reference not set to an instance of an object");
}

}  // namespace CallByName
}  // namespace

ScriptObject* SetupCoroutine::InvokeMember(ScriptObject* behaviour, ScriptString* name, ScriptObject* variable)
{
    if (behaviour == nullptr)
        CallByName::RaiseNullTarget();
    // The search starts at the object's run-time class, so methods of derived classes are found
    // whatever type the caller holds.
    return CallByName::InvokeByName(behaviour->GetClass(), behaviour, name, variable, false);
}

ScriptObject* SetupCoroutine::InvokeStatic(System::Type* klass, ScriptString* name, ScriptObject* variable)
{
    ScriptClass* scriptClass = ScriptRuntime::ClassFromTypeObject(klass);
    // A type object that yields no class is reported in the same way as a null target. Static
    // calls have no target, hence the nullptr below.
    if (scriptClass == nullptr)
        CallByName::RaiseNullTarget();
    return CallByName::InvokeByName(scriptClass, nullptr, name, variable, true);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::SetupCoroutine, System::Object, CLASS_FLAGS(kClassSealed), METHOD(InvokeMember),
                    METHOD(InvokeStatic));
