/*
 * Looks up instance methods, properties and public fields of script classes by name, and reads,
 * writes or calls them on live script objects. The Find functions walk from a class up through its
 * parents and return null when nothing fits; the handle they return goes to the read, write or
 * invoke functions, which take null handles as well. Values cross this interface as script
 * objects: a reference type is the object itself, a value type is boxed and its raw bytes are
 * copied or pointed to. Nothing is cached, so each lookup repeats the walk.
 */
#include "Scripts/UIToolkit/Internal/PelkReflection.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptField.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Pelk {

namespace {

// Argument slots of the common short signatures live on the stack.
constexpr int32_t kReflectionInlineSlots = 8;

// Raises a script ArgumentException and does not return, so callers need no code after it.
[[noreturn]] void RaiseReflectionArgument(const std::string& message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException", message.c_str());
}

std::string ReflectionClassName(const ScriptClass* klass) { return klass == nullptr ? "null" : klass->FullName(); }

// Zeroed storage for the default value of a value-type parameter passed null.
void* ReflectionDefaultValue(ScriptClass* klass, std::vector<unsigned char>& storage)
{
    // InstanceSize counts the object header too, so the buffer is larger than the bare value. The
    // returned pointer lives only as long as the storage, which the caller must keep until the
    // call is over.
    storage.assign(static_cast<size_t>(klass->InstanceSize()), 0);
    return storage.data();
}

}  // namespace

// Decides which classes may supply members: null and classes of the core library or engine images
// may not. The lookups skip such a class but keep walking to its parents.
bool PelkReflection::Reaches(const ScriptClass* klass)
{
    if (klass == nullptr)
        return false;
    const ScriptRuntime& runtime = ScriptRuntime::Get();
    return klass->Image() != runtime.CorlibImage() && klass->Image() != runtime.EngineImage();
}

// Names alone select the method, so a class that declares two overloads gives no hit and the
// search moves on to its parent. For example, with two Play methods in the class and one in its
// parent, the parent's is returned.
ScriptMethod* PelkReflection::FindInstanceMethod(const ScriptClass* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (; klass != nullptr; klass = klass->Parent())
    {
        if (!Reaches(klass))
            continue;
        ScriptMethod* hit = nullptr;
        int32_t count = 0;
        for (const std::unique_ptr<ScriptMethod>& method : klass->Methods())
        {
            if (method->IsStatic() || method->IsGenericDefinition() || std::strcmp(method->Name(), name) != 0)
                continue;
            hit = method.get();
            ++count;
        }
        if (count == 1)
            return hit;
    }
    return nullptr;
}

ScriptMethod* PelkReflection::FindPropertyGetter(const ScriptClass* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const std::string getter = std::string("get_") + name;
    for (; klass != nullptr; klass = klass->Parent())
    {
        if (!Reaches(klass))
            continue;
        // A property is recognised by its accessor's shape: an instance method without parameters
        // that returns a value and is named get_ plus the property name. The class nearest the
        // start wins.
        for (const std::unique_ptr<ScriptMethod>& method : klass->Methods())
            if (!method->IsStatic() && method->ParamCount() == 0 && !ReturnsVoid(method.get()) &&
                method->Name() == getter)
                return method.get();
    }
    return nullptr;
}

ScriptMethod* PelkReflection::FindPropertySetter(const ScriptClass* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const std::string setter = std::string("set_") + name;
    for (; klass != nullptr; klass = klass->Parent())
    {
        if (!Reaches(klass))
            continue;
        // The mirror of the getter test: one parameter taken by value and no result.
        for (const std::unique_ptr<ScriptMethod>& method : klass->Methods())
            if (!method->IsStatic() && method->ParamCount() == 1 && ReturnsVoid(method.get()) &&
                !method->ParamIsByRef(0) && method->Name() == setter)
                return method.get();
    }
    return nullptr;
}

ScriptClass* PelkReflection::FieldClass(const ScriptField* field)
{
    return field == nullptr ? nullptr : field->Type()->Class();
}

ScriptClass* PelkReflection::GetterClass(const ScriptMethod* getter)
{
    return getter == nullptr || ReturnsVoid(getter) ? nullptr : getter->ReturnType()->Class();
}

// Null unless there is exactly one parameter, so a caller may pass a method that is not a setter.
ScriptClass* PelkReflection::SetterClass(const ScriptMethod* setter)
{
    return setter == nullptr || setter->ParamCount() != 1 ? nullptr : setter->ParamType(0)->Class();
}

const ScriptField* PelkReflection::FindPublicField(const ScriptClass* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (; klass != nullptr; klass = klass->Parent())
    {
        if (!Reaches(klass))
            continue;
        // A non-public field does not end the search: a public field of the same name in a parent
        // is still found.
        for (const std::unique_ptr<ScriptField>& field : klass->Fields())
            if (!field->IsStatic() && (field->Flags() & kFieldAccessMask) == kFieldPublic &&
                std::strcmp(field->Name(), name) == 0)
                return field.get();
    }
    return nullptr;
}

ScriptObject* PelkReflection::ReadField(ScriptObject* object, const ScriptField* field)
{
    if (object == nullptr || field == nullptr)
        return nullptr;
    // Field offsets count from the start of the object, header included.
    char* address = reinterpret_cast<char*>(object) + field->Offset();
    ScriptClass* type = field->Type()->Class();
    if (type->IsReferenceType())
        return *reinterpret_cast<ScriptObject**>(address);
    // A value type comes back as a box, so changing the result does not change the field;
    // WriteField stores it back.
    return ScriptRuntime::Get().Box(type, address);
}

ScriptObject* PelkReflection::ReadProperty(ScriptObject* object, ScriptMethod* getter)
{
    if (object == nullptr || getter == nullptr || getter->Invoker() == nullptr)
        return nullptr;
    // Runs exactly the getter passed in, without the override lookup that TryInvokeWithArguments
    // does.
    return getter->Invoker()(ScriptRuntime::Get(), object, nullptr);
}

// Null clears a reference field and zeroes a value field. The value's class is not compared with
// the field's, so the caller must pass a matching one.
void PelkReflection::WriteField(ScriptObject* object, const ScriptField* field, ScriptObject* value)
{
    if (object == nullptr || field == nullptr)
        return;
    char* address = reinterpret_cast<char*>(object) + field->Offset();
    ScriptClass* type = field->Type()->Class();
    if (type->IsReferenceType())
    {
        *reinterpret_cast<ScriptObject**>(address) = value;
        return;
    }
    // A field holds the bare value without a header: a struct with 12 bytes of data copies 12,
    // though its InstanceSize is 12 plus the header.
    const size_t size = static_cast<size_t>(type->InstanceSize() - kScriptObjectHeaderSize);
    if (value == nullptr)
        std::memset(address, 0, size);
    else
        std::memcpy(address, ScriptRuntime::Unbox(value), size);
}

void PelkReflection::WriteProperty(ScriptObject* object, ScriptMethod* setter, ScriptObject* value)
{
    if (object == nullptr || setter == nullptr || setter->Invoker() == nullptr)
        return;
    ScriptClass* type = SetterClass(setter);
    // Backs the slot when null is passed for a value type, so it has to stay in scope until the
    // setter returns.
    std::vector<unsigned char> zero;
    void* slots[2] = {nullptr, nullptr};
    if (type->IsReferenceType())
        slots[0] = value;
    else
        slots[0] = value == nullptr ? ReflectionDefaultValue(type, zero) : ScriptRuntime::Unbox(value);
    setter->Invoker()(ScriptRuntime::Get(), object, slots);
}

bool PelkReflection::ReturnsVoid(const ScriptMethod* method)
{
    // A missing return type counts as void, while a null method does not.
    return method != nullptr && (method->ReturnType() == nullptr || method->ReturnType()->Kind() == kTypeVoid);
}

bool PelkReflection::IsByReference(const ScriptMethod* method, int32_t index)
{
    return method != nullptr && method->ParamIsByRef(index);
}

// Returns false with the reason in problem, which may be null, and in that case the method has not
// been run. The method's own result is discarded.
bool PelkReflection::TryInvokeWithArguments(ScriptMethod* method, ScriptObject* target,
                                            Array<ScriptObject*>* arguments, std::string* problem)
{
    auto fail = [problem](std::string why) {
        if (problem != nullptr)
            *problem = std::move(why);
        return false;
    };
    if (method == nullptr)
        return fail("No method to call.");
    if (target == nullptr)
        return fail("Object reference not set to an instance of an object");
    ScriptClass* targetClass = target->GetClass();
    // The method must belong to the target's class or one of its bases, otherwise its body would
    // run on an object of another layout.
    if (targetClass != method->Class() && !targetClass->IsSubclassOf(method->Class()))
        return fail("Object of type '" + ReflectionClassName(targetClass) + "' does not have the method " +
                    method->Name() + ".");
    // A virtual method found on a base class runs the override of the target's class.
    ScriptMethod* implementation = method->IsVirtual() ? targetClass->ImplementationOf(method) : method;
    if (implementation == nullptr || implementation->Invoker() == nullptr)
        return fail(std::string("The method ") + method->Name() + " has no body.");
    const int32_t count = method->ParamCount();
    // A null array stands for no arguments, and then the loops below never touch it.
    const int32_t given = arguments == nullptr ? 0 : arguments->Count();
    if (given != count)
        return fail("Parameter count mismatch: " + std::to_string(count) + " expected, " + std::to_string(given) +
                    " given.");

    // One slot more than the parameters: eight arguments still fit here, nine move to a vector of
    // ten.
    void* inlineSlots[kReflectionInlineSlots + 1] = {};
    std::vector<void*> moreSlots;
    void** slots = inlineSlots;
    if (count > kReflectionInlineSlots)
    {
        moreSlots.resize(static_cast<size_t>(count) + 1);
        slots = moreSlots.data();
    }
    // Every argument is checked before a default box is made or anything called.
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptClass* parameter = method->ParamType(i)->Class();
        ScriptObject* argument = (*arguments)[static_cast<uintptr_t>(i)];
        if (argument == nullptr)
            continue;
        ScriptClass* given = argument->GetClass();
        // Only the same class or a subclass passes; numbers are not widened, so a boxed int for a
        // float parameter is refused.
        if (given != parameter && !given->IsSubclassOf(parameter))
            return fail("Object of type '" + ReflectionClassName(given) + "' cannot be converted to type '" +
                        ReflectionClassName(parameter) + "'.");
        slots[i] = parameter->IsReferenceType() ? static_cast<void*>(argument) : ScriptRuntime::Unbox(argument);
    }
    // Growing the outer vector moves the inner ones, which keep their heap buffers, so slots
    // filled earlier stay valid.
    std::vector<std::vector<unsigned char>> defaults;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptObject*& argument = (*arguments)[static_cast<uintptr_t>(i)];
        if (argument != nullptr)
            continue;
        ScriptClass* parameter = method->ParamType(i)->Class();
        if (parameter->IsReferenceType())
            continue;
        std::vector<unsigned char>& zero = defaults.emplace_back();
        if (method->ParamIsByRef(i))
        {
            // The box is stored in the caller's array and the slot points at its contents, so what
            // the method writes to the parameter can be read from that element afterwards.
            argument = ScriptRuntime::Get().Box(parameter, ReflectionDefaultValue(parameter, zero));
            slots[i] = ScriptRuntime::Unbox(argument);
        }
        else
            slots[i] = ReflectionDefaultValue(parameter, zero);
    }
    implementation->Invoker()(ScriptRuntime::Get(), target, slots);
    return true;
}

// The raising form of TryInvokeWithArguments: each refusal, a null target included, becomes an
// ArgumentException carrying the reason.
void PelkReflection::InvokeWithArguments(ScriptMethod* method, ScriptObject* target, Array<ScriptObject*>* arguments)
{
    std::string problem;
    if (!TryInvokeWithArguments(method, target, arguments, &problem))
        RaiseReflectionArgument(problem);
}

}  // namespace Pelk
