/*
 * Lets native code call a camera through an interface that script classes implement. Each member
 * function packs its arguments and hands them to Call with a slot number; Call finds the method of
 * the object's own class, runs it and passes on any script exception. The resolved methods are
 * kept per class, so the search by name happens once for each.
 */
#include "Scripts/Racing/Race/IRaceCamera.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

// The interface's operations in slot order.
enum Slot { kSetTarget, kGetTargets, kSetTargets, kSetUseModes, kSetMode, kSlotCount };
// The order must match the Slot enum, since a slot number is the index into this table.
constexpr const char* kSlotNames[kSlotCount] = {"SetTarget", "GetTargets", "SetTargets", "SetUseModes", "SetMode"};

using Implementations = std::array<ScriptMethod*, kSlotCount>;

// The implementing methods of one class, resolved on its first call.
const Implementations& ImplementationsOf(ScriptClass* klass)
{
    // Holds one entry per camera class met so far, searched in sequence. A method that could not
    // be resolved is stored as null, so it is not searched for again and Call reports it each
    // time.
    static std::vector<std::pair<ScriptClass*, Implementations>> resolved;
    for (const auto& [known, methods] : resolved)
        if (known == klass)
            return methods;
    ScriptClass* interface = ScriptClassOf<IRaceCamera*>();
    Implementations methods{};
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (ScriptMethod* declared = interface->FindMethod(kSlotNames[slot], -1, kSearchThisClassOnly))
            methods[slot] = klass->ImplementationOf(declared);
    resolved.emplace_back(klass, methods);
    // The reference lasts only until another class is added, since growing the vector moves its
    // elements. Call copies one pointer out of it at once.
    return resolved.back().second;
}

ScriptObject* Call(ScriptObject* camera, Slot slot, void** args)
{
    if (camera == nullptr)
        RaiseScriptError("NullReferenceException", "Object reference not set to an instance of an object");
    ScriptMethod* method = ImplementationsOf(camera->GetClass())[slot];
    if (method == nullptr)
        RaiseScriptError("MissingMethodException", std::string("The race camera does not implement ") + kSlotNames[slot]);
    // An exception in the invoked method comes back through this pointer, so it has to be checked
    // before the result is used.
    ScriptObject* raised = nullptr;
    ScriptObject* result = ScriptRuntime::Get().Invoke(method, camera, args, &raised);
    if (raised != nullptr)
        RaiseScriptException(raised);
    return result;
}

}  // namespace

void IRaceCamera::SetTarget(OrvaneEngine::Transform* target)
{
    // An object argument is passed as the pointer itself, unlike the bool and int32_t arguments
    // below, which are passed by address.
    void* args[] = {target};
    Call(this, kSetTarget, args);
}

IRaceCamera::TargetList* IRaceCamera::GetTargets() { return static_cast<TargetList*>(Call(this, kGetTargets, nullptr)); }

void IRaceCamera::SetTargets(TargetList* targets)
{
    void* args[] = {targets};
    Call(this, kSetTargets, args);
}

void IRaceCamera::SetUseModes(bool useModes)
{
    // The address of the parameter is enough, as it lives until Call returns.
    void* args[] = {&useModes};
    Call(this, kSetUseModes, args);
}

void IRaceCamera::SetMode(int32_t mode)
{
    void* args[] = {&mode};
    Call(this, kSetMode, args);
}

}  // namespace Racing

// The names must agree with kSlotNames, which is how the slots find these declarations.
ORVANE_SCRIPT_INTERFACE(Racing::IRaceCamera, ABSTRACT_METHOD(SetTarget, void(OrvaneEngine::Transform*)),
                        ABSTRACT_METHOD(GetTargets, Racing::IRaceCamera::TargetList*()),
                        ABSTRACT_METHOD(SetTargets, void(Racing::IRaceCamera::TargetList*)),
                        ABSTRACT_METHOD(SetUseModes, void(bool)), ABSTRACT_METHOD(SetMode, void(int32_t)));
