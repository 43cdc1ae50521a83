#include "Scripts/UIToolkit/Internal/PelkReflection.h"

#include <cstring>
#include <string>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptField.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Pelk {

namespace {

// Argument slots of the common short signatures live on the stack.
constexpr int32_t kReflectionInlineSlots = 8;

[[noreturn]] void RaiseReflectionArgument(const std::string& message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException", message.c_str());
}

std::string ReflectionClassName(const ScriptClass* klass) { return klass == nullptr ? "null" : klass->FullName(); }

// Zeroed storage for the default value of a value-type parameter passed null.
void* ReflectionDefaultValue(ScriptClass* klass, std::vector<unsigned char>& storage)
{
    storage.assign(static_cast<size_t>(klass->InstanceSize()), 0);
    return storage.data();
}

}  // namespace

bool PelkReflection::Reaches(const ScriptClass* klass)
{
    if (klass == nullptr)
        return false;
    const ScriptRuntime& runtime = ScriptRuntime::Get();
    return klass->Image() != runtime.CorlibImage() && klass->Image() != runtime.EngineImage();
}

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
        for (const std::unique_ptr<ScriptMethod>& method : klass->Methods())
            if (!method->IsStatic() && method->ParamCount() == 0 && !ReturnsVoid(method.get()) &&
                method->Name() == getter)
                return method.get();
    }
    return nullptr;
}

const ScriptField* PelkReflection::FindPublicField(const ScriptClass* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (; klass != nullptr; klass = klass->Parent())
    {
        if (!Reaches(klass))
            continue;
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
    char* address = reinterpret_cast<char*>(object) + field->Offset();
    ScriptClass* type = field->Type()->Class();
    if (type->IsReferenceType())
        return *reinterpret_cast<ScriptObject**>(address);
    return ScriptRuntime::Get().Box(type, address);
}

ScriptObject* PelkReflection::ReadProperty(ScriptObject* object, ScriptMethod* getter)
{
    if (object == nullptr || getter == nullptr || getter->Invoker() == nullptr)
        return nullptr;
    return getter->Invoker()(ScriptRuntime::Get(), object, nullptr);
}

bool PelkReflection::ReturnsVoid(const ScriptMethod* method)
{
    return method != nullptr && (method->ReturnType() == nullptr || method->ReturnType()->Kind() == kTypeVoid);
}

bool PelkReflection::IsByReference(const ScriptMethod* method, int32_t index)
{
    return method != nullptr && method->ParamIsByRef(index);
}

void PelkReflection::InvokeWithArguments(ScriptMethod* method, ScriptObject* target, Array<ScriptObject*>* arguments)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    if (method == nullptr)
        RaiseReflectionArgument("No method to call.");
    if (target == nullptr)
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                      "Object reference not set to an instance of an object");
    const int32_t count = method->ParamCount();
    const int32_t given = arguments == nullptr ? 0 : arguments->Count();
    if (given != count)
        RaiseReflectionArgument("Parameter count mismatch: " + std::to_string(count) + " expected, " + std::to_string(given) +
                      " given.");
    void* inlineSlots[kReflectionInlineSlots + 1] = {};
    std::vector<void*> moreSlots;
    void** slots = inlineSlots;
    if (count > kReflectionInlineSlots)
    {
        moreSlots.resize(static_cast<size_t>(count) + 1);
        slots = moreSlots.data();
    }
    std::vector<std::vector<unsigned char>> defaults;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptClass* parameter = method->ParamType(i)->Class();
        ScriptObject*& argument = (*arguments)[static_cast<uintptr_t>(i)];
        if (argument != nullptr && !argument->GetClass()->IsSubclassOf(parameter))
            RaiseReflectionArgument("Object of type '" + ReflectionClassName(argument->GetClass()) + "' cannot be converted to type '" +
                          ReflectionClassName(parameter) + "'.");
        if (parameter->IsReferenceType())
        {
            slots[i] = argument;
            continue;
        }
        if (method->ParamIsByRef(i))
        {
            // The result lands in a box of the caller's own, never in the
            // one the argument came from (a held constant may be shared).
            std::vector<unsigned char> zero;
            const void* value = argument != nullptr ? ScriptRuntime::Unbox(argument) : ReflectionDefaultValue(parameter, zero);
            argument = runtime.Box(parameter, value);
        }
        if (argument == nullptr)
        {
            defaults.emplace_back();
            slots[i] = ReflectionDefaultValue(parameter, defaults.back());
        }
        else
            slots[i] = ScriptRuntime::Unbox(argument);
    }
    if (method->Invoker() == nullptr)
        RaiseReflectionArgument("The method has no body.");
    ScriptMethod* implementation = method->IsVirtual() ? target->GetClass()->ImplementationOf(method) : method;
    if (implementation == nullptr || implementation->Invoker() == nullptr)
        implementation = method;
    implementation->Invoker()(runtime, target, slots);
}

}  // namespace Pelk
